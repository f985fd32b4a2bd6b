// The dashboard editor (arguments: the product, BrassLark, TinFinch or CopperWren; and the
// windscreen's view: 0 the world on the GPU, 1 the "1993 (CPU)" view, 2 the still) sitting
// idle on screen at its first size with the build's art, timers and windscreen running,
// while an audio thread plays through the processor in real time: the message thread's
// share of a core over five seconds, after one to settle, and that of every thread but the
// audio thread, with their wake-ups; and the render pulse's settled
// scale with the world on this machine's GPU. Needs a display: run under
// xvfb-run (the GPU view then runs on llvmpipe). Settings go to a temporary home.
#include "CheckoutPaths.h"
#include "GuiBenchMain.h"

#include "dashboard/BrassLarkEditor.h"
#include "processor/AmpProcessor.h"
#include "products/ProductRegistry.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <ctime>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>
#include <thread>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
const char* const codes[] = { "Brlk", "Tnfc", "Cpwr" };
const char* const views[] = { "world", "1993", "still" };

// The calling thread's voluntary context switches so far: each is a wait for the next message.
long threadWaits()
{
    rusage u {};
    getrusage (RUSAGE_THREAD, &u);
    return u.ru_nvcsw;
}

double cpuSeconds (clockid_t clock)
{
    timespec t {};
    clock_gettime (clock, &t);
    return static_cast<double> (t.tv_sec) + static_cast<double> (t.tv_nsec) * 1e-9;
}

double threadCpuSeconds()
{
    return cpuSeconds (CLOCK_THREAD_CPUTIME_ID);
}

// The program's own message loop: it waits in the event queue until the next message.
void runLoopFor (int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (milliseconds);
    while (std::chrono::steady_clock::now() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

// Blocks of 512 at 48 kHz, each at its real time: a tone restruck every half second, so the
// meters, the header and the world's ears keep moving.
class RealTimeAudio
{
public:
    explicit RealTimeAudio (juce::AudioProcessor& p) : processor (p), thread ([this] { run(); })
    {
        while (tid.load() == 0)
            std::this_thread::yield();
    }
    ~RealTimeAudio()
    {
        running = false;
        thread.join();
    }

    // The audio thread's CPU seconds so far, and its id. Any thread, while it runs.
    double cpuSeconds() const
    {
        clockid_t clock {};
        if (pthread_getcpuclockid (const_cast<std::thread&> (thread).native_handle(), &clock) != 0)
            return 0.0;
        return ::cpuSeconds (clock);
    }
    long threadId() const { return tid.load(); }

private:
    void run()
    {
        tid = static_cast<long> (gettid());
        constexpr double rate = 48000.0;
        constexpr int block = 512;
        const int channels = std::max (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
        juce::AudioBuffer<float> buffer (channels, block);
        juce::MidiBuffer midi;
        long long n = 0;
        auto next = std::chrono::steady_clock::now();
        while (running.load())
        {
            for (int i = 0; i < block; ++i, ++n)
            {
                const double t = static_cast<double> (n % 24000) / rate;
                const auto x = static_cast<float> (0.5 * std::exp (-4.0 * t) * std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * t));
                for (int ch = 0; ch < channels; ++ch)
                    buffer.setSample (ch, i, x);
            }
            processor.processBlock (buffer, midi);
            next += std::chrono::microseconds (static_cast<long long> (1e6 * block / rate));
            std::this_thread::sleep_until (next);
        }
    }

    juce::AudioProcessor& processor;
    std::atomic<bool> running { true };
    std::atomic<long> tid { 0 };
    std::thread thread;
};

// One dashboard product's processor, prepared for blocks of 512 at 48 kHz, and its editor on
// screen in the given windscreen view; `dash` is null (and the state skipped with the
// reason) without a display or without the product's art. Message thread.
struct DashOnScreen
{
    DashOnScreen (benchmark::State& state, int product, int view)
    {
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        {
            state.SkipWithError ("needs a display (run under xvfb-run)");
            return;
        }
        owner = tonewell::products::createForCode (codes[product], juce::AudioProcessor::wrapperType_Standalone);
        processor = &dynamic_cast<tonewell::AmpProcessor&> (*owner);
        processor->setPlayConfigDetails (2, 2, 48000.0, 512);
        processor->prepareToPlay (48000.0, 512);
        editor.reset (processor->createEditorIfNeeded());
        dash = dynamic_cast<tonewell::brasslark::BrassLarkEditor*> (editor.get());
        if (dash == nullptr)
        {
            state.SkipWithError ("no dashboard: is the art there?");
            return;
        }
        dash->chooseView (view);
        editor->addToDesktop (0);
        editor->setVisible (true);
    }

    ~DashOnScreen()
    {
        if (processor == nullptr)
            return;
        if (editor != nullptr)
        {
            editor->setVisible (false);
            processor->editorBeingDeleted (editor.get());
            editor.reset();
        }
        processor->releaseResources();
    }

    juce::String name() const { return processor->getProduct().name; }

    std::unique_ptr<juce::AudioProcessor> owner;
    tonewell::AmpProcessor* processor = nullptr;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    tonewell::brasslark::BrassLarkEditor* dash = nullptr;
};

// Every thread of the process by id: its name, how often it has gone to sleep and been
// woken again (voluntary context switches) and the CPU seconds it has run, so far.
struct ThreadCount
{
    juce::String name;
    long waits = 0;
    double seconds = 0.0;
};

std::map<long, ThreadCount> threadCounts()
{
    std::map<long, ThreadCount> threads;
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
    {
        ThreadCount t;
        t.name = task.getChildFile ("comm").loadFileAsString().trim();
        for (const auto& line : juce::StringArray::fromLines (task.getChildFile ("status").loadFileAsString()))
            if (line.startsWith ("voluntary_ctxt_switches:"))
                t.waits = line.fromFirstOccurrenceOf (":", false, false).trim().getLargeIntValue();
        t.seconds = 1e-9 * task.getChildFile ("schedstat").loadFileAsString().upToFirstOccurrenceOf (" ", false, false).getDoubleValue();
        threads[(long) task.getFileName().getLargeIntValue()] = t;
    }
    return threads;
}

// What every thread but `audioThread` did between the two counts over `wall` seconds: the
// wake-ups a second of them all, and one line naming each that ran 0.5 % of a core or woke
// 20 times a second or more (for the log).
double otherThreadWakeups (const std::map<long, ThreadCount>& before, const std::map<long, ThreadCount>& after, long audioThread,
                           double wall, juce::String& busiest)
{
    long waits = 0;
    for (const auto& [tid, now] : after)
    {
        if (tid == audioThread)
            continue;
        const auto was = before.find (tid);
        const long w = now.waits - (was != before.end() ? was->second.waits : 0);
        const double cpu = now.seconds - (was != before.end() ? was->second.seconds : 0.0);
        waits += w;
        if (100.0 * cpu / wall >= 0.5 || (double) w / wall >= 20.0)
            busiest << " " << now.name << " (" << juce::String (100.0 * cpu / wall, 1) << " %, " << juce::String (juce::roundToInt ((double) w / wall)) << "/s)";
    }
    return (double) waits / wall;
}

void DashboardIdleWithAudio (benchmark::State& state)
{
    const int view = (int) state.range (1);
    DashOnScreen open (state, (int) state.range (0), view);
    if (open.dash == nullptr)
        return;
    auto& processor = *open.processor;
    state.SetLabel (open.name().toStdString() + " " + views[view]);

    double share = 0.0, wakeups = 0.0, processShare = 0.0, restShare = 0.0, restWakeups = 0.0;
    {
        const RealTimeAudio audio (processor);
        for (auto _ : state)
        {
            runLoopFor (1000); // settle: first paints, art caches, the world built
            const double cpu0 = threadCpuSeconds(), all0 = cpuSeconds (CLOCK_PROCESS_CPUTIME_ID), audio0 = audio.cpuSeconds();
            const long waits0 = threadWaits();
            const auto threads0 = threadCounts();
            const auto wall0 = std::chrono::steady_clock::now();
            runLoopFor (5000);
            const double cpu = threadCpuSeconds() - cpu0;
            const double all = cpuSeconds (CLOCK_PROCESS_CPUTIME_ID) - all0, audioCpu = audio.cpuSeconds() - audio0;
            const auto threads1 = threadCounts();
            const double wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - wall0).count();
            share = 100.0 * cpu / wall;
            processShare = 100.0 * all / wall;
            restShare = 100.0 * (all - audioCpu) / wall;
            wakeups = (double) (threadWaits() - waits0) / wall;
            juce::String busiest;
            restWakeups = otherThreadWakeups (threads0, threads1, audio.threadId(), wall, busiest);
            std::fprintf (stderr, "%s %s, threads beside audio:%s\n", processor.getProduct().name, views[view], busiest.toRawUTF8());
        }
    }
    state.counters["message_thread_cpu_percent"] = share;
    // Less at the mercy of other work on the machine than the share: how often a second the
    // message thread went to sleep and was woken again.
    state.counters["message_thread_wakeups_per_s"] = wakeups;
    // Every thread of the program: audio, the render thread and the GL rasteriser's own.
    state.counters["process_cpu_percent"] = processShare;
    // Every thread but the audio thread, and how often a second they were woken, together.
    state.counters["process_but_audio_cpu_percent"] = restShare;
    state.counters["process_but_audio_wakeups_per_s"] = restWakeups;
}
} // namespace

// The render pulse on this machine's GPU (llvmpipe under xvfb-run): the world on screen with
// audio running until the render scale has held for eight seconds (a step down takes five
// slow checks, a step up thirty calm ones), for at most 30 s of wall-clock time. Reports the scale it settled at,
// the seconds that took, and the frame time and rate measured there.
void WorldPulseSettles (benchmark::State& state)
{
    DashOnScreen open (state, (int) state.range (0), 0);
    if (open.dash == nullptr)
        return;
    auto& processor = *open.processor;
    auto* dash = open.dash;
    state.SetLabel (open.name().toStdString());

    tonewell::brasslark::Windscreen::Status settled;
    double settledAfter = 0.0;
    {
        const RealTimeAudio audio (processor);
        for (auto _ : state)
        {
            // Wall-clock seconds: on llvmpipe a turn of the loop can wait for a whole frame
            // while the context paints the face under the message thread's lock.
            const auto start = std::chrono::steady_clock::now();
            const auto since = [start] { return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count(); };
            float scale = dash->windscreen->status().renderScale;
            double changedAt = 0.0;
            while (since() - changedAt < 8.0 && since() < 30.0)
            {
                runLoopFor (500);
                const float now = dash->windscreen->status().renderScale;
                if (now != scale)
                    changedAt = since();
                scale = now;
            }
            settledAfter = changedAt;
            settled = dash->windscreen->status();
        }
    }
    state.counters["settled_scale"] = settled.renderScale;
    state.counters["seconds_to_settle"] = settledAfter;
    state.counters["gpu_ms_per_frame"] = settled.msPerFrame;
    state.counters["fps"] = settled.fps;
    state.counters["mode"] = settled.mode;
}

BENCHMARK (WorldPulseSettles)->DenseRange (0, 2)->Iterations (1)->Unit (benchmark::kMillisecond);

// The way back from the still to the world on this machine's GPU: the editor opens on the
// still (its context not attached), settles for a second, and the world view is chosen; the
// wall-clock milliseconds until the world's first GPU frame (the context attached and
// created again, the world's GL built anew), while the still stays on screen. For comparison,
// the same from opening the editor on the world view.
void WorldComesBack (benchmark::State& state)
{
    const bool fromStill = state.range (1) != 0;
    DashOnScreen open (state, (int) state.range (0), fromStill ? 2 : 0);
    if (open.dash == nullptr)
        return;
    auto* dash = open.dash;
    auto& screen = *dash->windscreen;
    state.SetLabel (open.name().toStdString() + (fromStill ? " from the still" : " at opening"));
    double ms = -1.0;
    for (auto _ : state)
    {
        if (fromStill)
        {
            runLoopFor (1000);
            dash->chooseView (0);
        }
        // The pulse counts the frames off once a second: a frame shows in either count.
        const auto start = std::chrono::steady_clock::now();
        const auto since = [start] { return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count(); };
        while (screen.gpuFrames.load() == 0 && screen.fps <= 0.0f && ! screen.glFailed && since() < 20000.0)
            juce::dispatchNextMessageOnSystemQueue (false);
        ms = since();
    }
    dash->chooseView (0);
    state.counters["ms_to_first_world_frame"] = ms;
}

BENCHMARK (WorldComesBack)->ArgsProduct ({ { 0, 1, 2 }, { 0, 1 } })->Iterations (1)->Unit (benchmark::kMillisecond);

BENCHMARK (DashboardIdleWithAudio)->ArgsProduct ({ { 0, 1, 2 }, { 0, 1, 2 } })->Iterations (1)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    setenv ("TONEWELL_FACTORY_DIR", TONEWELL_FACTORY, 0);
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("dash-idle-home", "");
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName().toRawUTF8(), 1);
    const int result = runGuiBenchmarks (argc, argv);
    home.deleteRecursively();
    return result;
}
