// The processor's threads meeting: a host deleting the processor on its own thread while
// results are handed back to it on the message thread, a host preparing on its own thread
// while the timer checks the bypass wire, the audio thread running while the latency
// changes, and the state-received flag. Also built with the processor's sources under
// AddressSanitizer and ThreadSanitizer (processor_threads_asan, processor_threads_tsan).
#include "RigProcessorFixture.h"
#include "CheckoutPaths.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace tw = tonewell;

namespace
{
std::unique_ptr<tw::AmpProcessor> preparedRig (double rate = 48000.0, int block = 256,
                                               juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_VST3)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
    auto p = std::make_unique<tw::AmpProcessor> (tw::rigProduct());
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    // The meters, the load report and the scope feed are read here with no editor open.
    p->keepDisplaysFed (true);
    p->prepareToPlay (rate, block);
    return p;
}

// Runs the message loop until the condition holds or a generous limit passes.
bool pumpUntil (const std::function<bool()>& done, int limitMs = 30000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (limitMs);
    while (! done())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
    return true;
}

// Holds the message thread inside a hand-back, once armed, until the processor's deletion
// on the host's thread has had ample time to finish, and notes whether it did.
struct Stall
{
    void inside()
    {
        if (! armed.exchange (false))
            return;
        entered = true;
        for (int waited = 0; waited < 300 && ! deleted; ++waited)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        deletedInside = deleted.load();
    }

    std::atomic<bool> armed { false };
    std::atomic<bool> entered { false };
    std::atomic<bool> deleted { false };
    std::atomic<bool> deletedInside { false };
};

// The processor's reports to its host: an adopted cabinet, a changed latency.
struct StallingListener : juce::AudioProcessorListener
{
    explicit StallingListener (Stall& s) : stall (s) {}
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { stall.inside(); }
    Stall& stall;
};

juce::MemoryBlock blobOf (tw::AmpProcessor& p)
{
    juce::MemoryBlock blob;
    p.getStateInformation (blob);
    return blob;
}

void restore (tw::AmpProcessor& p, const juce::MemoryBlock& blob)
{
    p.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
}

struct HandBackCase
{
    const char* what;
    double rate;
    // Starts the work whose result comes back on the message thread, and arms the stall
    // where that result reaches the processor.
    std::function<void (tw::AmpProcessor&, Stall&)> start;
    // A VST3 host's thread waits for its restore to land, an LV2 host's does not.
    juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_VST3;
};

// Starts the case on a prepared processor, then deletes the processor on a host's thread
// once the message thread is inside the stalled hand-back.
void deleteWhileHandingBack (const HandBackCase& c)
{
    Stall stall;
    StallingListener listener (stall);
    auto* processor = preparedRig (c.rate, 256, c.wrapper).release();
    processor->addListener (&listener);
    c.start (*processor, stall);

    std::thread host ([&] {
        for (int waited = 0; waited < 60000 && ! stall.entered; ++waited)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        delete processor;
        stall.deleted = true;
    });
    EXPECT_TRUE (pumpUntil ([&] { return stall.deleted.load(); }, 90000)) << c.what;
    host.join();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20); // what is left finds the processor gone

    EXPECT_TRUE (stall.entered) << c.what << ": the hand-back never reached the processor";
    EXPECT_FALSE (stall.deletedInside) << c.what;
}

// A device pack in the rig's device folder while it exists: one capture whose alignment
// is not stated, so that selecting it loads a model and starts a measurement.
struct PackInFolder
{
    PackInFolder()
    {
        tw::test::writePack (devices, "Threaded", tw::test::linearCapture (3, 0.5f, 32));
    }
    ~PackInFolder() { devices.getChildFile ("Threaded").deleteRecursively(); }

    const juce::File devices = tw::device::DeviceLibrary::devicesFolder (tw::productName (tw::rigProduct()));
};

// Selects the pack through the device parameter and gives the player what it needs to
// ask for its model: audio blocks, and the ticks that start its loads and measurements.
void playThePack (tw::AmpProcessor& p)
{
    p.timerCallback(); // the first tick reads the library
    tw::test::setPlain (p, "preamp_on", 1.0f);
    tw::test::setPlain (p, "preamp_device", 0.0f);
    juce::AudioBuffer<float> quiet (2, 256); // the block size the rig was prepared for
    juce::MidiBuffer midi;
    const auto& player = p.getCapturedBlock().player;
    for (int i = 0; i < 400 && ! player.jobInFlight; ++i)
    {
        quiet.clear();
        p.processBlock (quiet, midi);
        p.timerCallback();
    }
}
} // namespace

TEST (ProcessorThreads, AHostDeletingTheProcessorWaitsForAHandBackThatIsRunning)
{
    const std::vector<HandBackCase> cases {
        { "a state the host restored on its own thread", 48000.0,
          [] (tw::AmpProcessor& p, Stall& stall) {
              p.getWorkspace().onEvent = [&stall] (int) { stall.inside(); };
              const auto blob = blobOf (p);
              stall.armed = true;
              std::thread ([&] { restore (p, blob); }).join();
          },
          juce::AudioProcessor::wrapperType_LV2 },
        { "a restore tried again once the workspace was free", 48000.0,
          [] (tw::AmpProcessor& p, Stall& stall) {
              p.getWorkspace().onEvent = [&stall] (int) { stall.inside(); };
              p.getWorkspace().busy = true;
              restore (p, blobOf (p));
              p.getWorkspace().busy = false;
              stall.armed = true;
          } },
        { "a synthesised cabinet", 48000.0,
          [] (tw::AmpProcessor& p, Stall& stall) {
              cabir::State cabinet;
              cabinet.box = "4x12-closed";
              cabinet.micA.model = "sm57";
              cabinet.micA.distance = 0.03;
              stall.armed = true;
              p.requestCabSynth (cabinet, false);
          } },
        { "a capture taken over", 44100.0,
          [] (tw::AmpProcessor& p, Stall& stall) {
              // Resampled at this rate, the capture brings latency the host is told of.
              stall.armed = true;
              p.loadCapture (juce::File (tonewell::test::namFixturesDir()).getChildFile ("models").getChildFile ("wavenet.nam"));
          } },
    };

    for (const auto& c : cases)
        deleteWhileHandingBack (c);
}

// The device block hands its model loads and alignment measurements back on the message
// thread too; the stall sits where each reaches the block, after the block used the result.
TEST (ProcessorThreads, AHostDeletingTheProcessorWaitsForADevicePacksHandBack)
{
    const PackInFolder pack;
    const std::vector<HandBackCase> cases {
        { "a device pack's model load", 48000.0,
          [] (tw::AmpProcessor& p, Stall& stall) {
              auto& block = p.getCapturedBlock();
              p.timerCallback(); // the processor's own load hook is in place after it
              block.onLoadsDone = [&stall, processorsOwn = block.onLoadsDone] {
                  stall.inside();
                  if (processorsOwn)
                      processorsOwn();
              };
              stall.armed = true;
              playThePack (p);
          } },
        { "a device pack's alignment measurement", 48000.0,
          [] (tw::AmpProcessor& p, Stall& stall) {
              p.getCapturedBlock().onFitsDone = [&stall] { stall.inside(); };
              stall.armed = true;
              playThePack (p);
          } },
    };
    for (const auto& c : cases)
        deleteWhileHandingBack (c);
}

TEST (ProcessorThreads, AHostDeletingTheProcessorWhileItsBuildsRunLeavesTheirResultsNobodyToReach)
{
    for (const int waitMs : { 0, 5, 40 })
    {
        auto* processor = preparedRig().release();
        cabir::State cabinet;
        cabinet.box = "2x12-open";
        cabinet.micA.model = "sm57";
        processor->requestCabSynth (cabinet, false);
        processor->requestCabSynth (cabinet, true);
        processor->loadCapture (juce::File (tonewell::test::namFixturesDir()).getChildFile ("models").getChildFile ("lstm.nam"));

        std::atomic<bool> deleted { false };
        std::thread host ([&] {
            std::this_thread::sleep_for (std::chrono::milliseconds (waitMs));
            delete processor;
            deleted = true;
        });
        EXPECT_TRUE (pumpUntil ([&] { return deleted.load(); }));
        host.join();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }
}

TEST (ProcessorThreads, APrepareOnTheHostsThreadAndTheTimersWireCheckTakeTurns)
{
    auto p = preparedRig();
    const int base = p->getChainLatency();
    // A device latency beyond the block: every wire check after a prepare grows the wire.
    p->getAmpStandIn().setLatency (1000);

    std::atomic<bool> done { false };
    std::thread host ([&] {
        for (int i = 0; i < 100; ++i)
            p->prepareToPlay (48000.0, i % 2 == 0 ? 256 : 128);
        done = true;
    });
    while (! done)
        p->checkBypassWire();
    host.join();

    p->checkBypassWire();
    EXPECT_EQ (p->getChainLatency(), base + 1000);
    EXPECT_EQ (p->getLatencySamples(), base + 1000);
}

// A host reads the latency as soon as it has prepared the plug-in on its own thread (an
// offline render does not wait for a tick): it is the one the chain then runs with.
TEST (ProcessorThreads, ALatencyFoundByAPrepareOnTheHostsThreadIsReportedAtOnce)
{
    auto p = preparedRig();
    const int base = p->getLatencySamples();
    p->getAmpStandIn().setLatency (700);

    std::thread ([&] { p->prepareToPlay (48000.0, 256); }).join();
    EXPECT_EQ (p->getChainLatency(), base + 700); // what the audio thread runs with
    EXPECT_EQ (p->getLatencySamples(), base + 700);
    p->timerCallback();
    EXPECT_EQ (p->getLatencySamples(), base + 700);
}

TEST (ProcessorThreads, AudioRunsWhileTheLatencyChanges)
{
    auto p = preparedRig();
    std::atomic<bool> done { false };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        for (int i = 0; i < 400; ++i)
        {
            for (int k = 0; k < 2; ++k)
                for (int n = 0; n < 256; ++n)
                    buffer.setSample (k, n, 0.1f * std::sin (0.05f * static_cast<float> (i * 256 + n)));
            p->processBlock (buffer, midi);
        }
        done = true;
    });
    for (int step = 0; ! done; ++step)
    {
        p->getAmpStandIn().setLatency (step % 2 == 0 ? 300 : 600);
        p->checkBypassWire();
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }
    audio.join();
    p->checkBypassWire();
    EXPECT_EQ (p->getLatencySamples(), p->getChainLatency());
}

TEST (ProcessorThreads, TheStateReceivedFlagIsSetOnTheHostsThreadAndReadOnAnother)
{
    // An LV2 plug-in, which takes a mono layout (a VST3 one keeps its stereo pair).
    auto p = preparedRig (48000.0, 256, juce::AudioProcessor::wrapperType_LV2);
    const char refused[] = "not a state";
    std::atomic<bool> done { false };
    std::thread host ([&] {
        for (int i = 0; i < 200; ++i)
            p->setStateInformation (refused, static_cast<int> (sizeof (refused)));
        done = true;
    });
    while (! done)
        p->processorLayoutsChanged();
    host.join();

    // Once a state came, the layout no longer picks the stereo mode.
    const float stereo = p->getParameterTree().getRawParameterValue ("stereo_mode")->load();
    p->setPlayConfigDetails (1, 1, 48000.0, 256);
    p->processorLayoutsChanged();
    EXPECT_EQ (p->getParameterTree().getRawParameterValue ("stereo_mode")->load(), stereo);
}

// The device scope reads the amp monitor while audio runs and asks it for other bucket
// counts (its width); the audio thread takes each request over between blocks. Every copy
// the scope keeps is whole: a ring copy the writer overlapped is refused.
TEST (ProcessorThreads, TheDeviceScopeReadsAndResizesTheAmpMonitorWhileAudioRuns)
{
    auto p = preparedRig();
    auto& monitor = p->getAmpMonitorFeed();
    std::atomic<bool> done { false };
    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        for (int i = 0; i < 600; ++i)
        {
            for (int k = 0; k < 2; ++k)
                for (int n = 0; n < 256; ++n)
                    buffer.setSample (k, n, 0.3f * std::sin (0.05f * static_cast<float> (i * 256 + n)));
            p->processBlock (buffer, midi);
        }
        done = true;
    });
    std::vector<float> pre (tw::dsp::AmpMonitor::ringLength), post (tw::dsp::AmpMonitor::ringLength);
    int kept = 0;
    float widest = 0.0f;
    for (int step = 0; ! done; ++step)
    {
        if (step % 50 == 0)
            monitor.requestBucketCount (step % 100 == 0 ? 500 : 640);
        if (monitor.copyRings (pre.data(), post.data()))
            ++kept;
        const int count = monitor.bucketCount();
        for (int i = 0; i < count; ++i)
            widest = std::max (widest, monitor.bucket (i).preMax);
        (void) monitor.bucketFill();
        (void) monitor.rmsRatio();
        std::this_thread::sleep_for (std::chrono::microseconds (100));
    }
    audio.join();
    EXPECT_GT (kept, 0);
    EXPECT_LE (widest, 1.0f);
    monitor.requestBucketCount (500);
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    buffer.clear();
    p->processBlock (buffer, midi);
    EXPECT_EQ (monitor.bucketCount(), 500);
}
