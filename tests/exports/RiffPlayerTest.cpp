// The live shot's riff player against a fake processor: whole 256-sample blocks of the
// riff's first channel in every input, looping, paced by the clock, and a stop that waits
// for the block in progress instead of killing the thread.
#include "exports/RiffPlayer.h"

#include "devtools/BareProcessor.h"

#include <gtest/gtest.h>

#include <mutex>

namespace tonewell
{
namespace
{
class FakeProcessor : public devtools::BareProcessor
{
public:
    explicit FakeProcessor (bool withInputs, int stopAfter = 1000000, int blockMs = 0)
        : BareProcessor (withInputs ? BusesProperties().withInput ("In", juce::AudioChannelSet::stereo()).withOutput ("Out", juce::AudioChannelSet::stereo())
                                           : BusesProperties().withOutput ("Out", juce::AudioChannelSet::stereo())),
          stopAfter (stopAfter), blockMs (blockMs)
    {
    }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        if (blockMs > 0)
            juce::Thread::sleep (blockMs);
        std::lock_guard<std::mutex> lock (mutex);
        sizes.push_back (buffer.getNumSamples());
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            channels.push_back (std::vector<float> (buffer.getReadPointer (c), buffer.getReadPointer (c) + buffer.getNumSamples()));
        finished = (int) sizes.size();
        if (finished >= stopAfter && player != nullptr)
            player->signalThreadShouldExit();
    }

    const juce::String getName() const override { return "fake"; }

    std::mutex mutex;
    std::vector<int> sizes;
    std::vector<std::vector<float>> channels; // per block, per channel
    std::atomic<int> finished { 0 };
    RiffPlayer* player = nullptr;
    int stopAfter;
    int blockMs;
};

// A riff whose left channel counts 1, 2, 3 ... and whose right channel is silent.
juce::AudioBuffer<float> countingRiff (int length)
{
    juce::AudioBuffer<float> riff (1, length);
    for (int i = 0; i < length; ++i)
        riff.setSample (0, i, (float) (i + 1));
    return riff;
}

// A clock that only moves when the player waits, plus jumps a test adds.
struct FakeClock
{
    double now = 1000.0;
    std::vector<int> waits;
};

void useClock (RiffPlayer& player, FakeClock& clock)
{
    player.pace.now = [&clock] { return clock.now; };
    player.pace.wait = [&clock] (int ms) {
        clock.waits.push_back (ms);
        clock.now += ms;
    };
}
} // namespace

TEST (RiffPlayer, LoopsTheRiffInWholeBlocksIntoEveryInput)
{
    FakeProcessor processor (true, 3);
    RiffPlayer player (processor, countingRiff (300), 48000.0);
    processor.player = &player;
    FakeClock clock;
    useClock (player, clock);
    player.startThread();
    ASSERT_TRUE (player.waitForThreadToExit (5000));

    ASSERT_EQ (processor.sizes, (std::vector<int> { 256, 256, 256 }));
    ASSERT_EQ (processor.channels.size(), 6u);
    const auto& first = processor.channels[0];
    EXPECT_EQ (first, processor.channels[1]) << "the riff goes into both inputs";
    EXPECT_EQ (first[0], 1.0f);
    EXPECT_EQ (first[255], 256.0f);
    const auto& second = processor.channels[2];
    EXPECT_EQ (second[43], 300.0f);
    EXPECT_EQ (second[44], 1.0f) << "the riff loops at its end";
}

TEST (RiffPlayer, WithoutInputsTheBlocksAreSilent)
{
    FakeProcessor processor (false, 2);
    RiffPlayer player (processor, countingRiff (100), 48000.0);
    processor.player = &player;
    FakeClock clock;
    useClock (player, clock);
    player.startThread();
    ASSERT_TRUE (player.waitForThreadToExit (5000));
    ASSERT_EQ (processor.sizes.size(), 2u);
    for (const auto& channel : processor.channels)
        for (float v : channel)
            ASSERT_EQ (v, 0.0f);
}

TEST (RiffPlayer, KeepsRealTimePaceAndCatchesUpWithoutWaiting)
{
    FakeProcessor processor (true, 12);
    RiffPlayer player (processor, countingRiff (4800), 48000.0);
    processor.player = &player;
    FakeClock clock;
    useClock (player, clock);
    player.startThread();
    ASSERT_TRUE (player.waitForThreadToExit (5000));

    // 256 samples at 48 kHz are 5.33 ms: the player waits whole milliseconds, 5 each time,
    // and the remainders add up so that it never drifts more than a block ahead.
    ASSERT_EQ (processor.sizes.size(), 12u);
    double waited = 0.0;
    for (int w : clock.waits)
    {
        EXPECT_GE (w, 4);
        EXPECT_LE (w, 6);
        waited += w;
    }
    EXPECT_NEAR (waited, 12 * 256000.0 / 48000.0, 256000.0 / 48000.0 + 1.0);
    EXPECT_EQ (player.getLateBlocks(), 0);

    // Behind by 50 ms: the next blocks run back to back until the player has caught up.
    FakeProcessor late (true, 20);
    RiffPlayer catching (late, countingRiff (4800), 48000.0);
    late.player = &catching;
    FakeClock jumpy;
    useClock (catching, jumpy);
    catching.pace.now = [&jumpy, calls = 0]() mutable {
        if (++calls == 3)
            jumpy.now += 50.0;
        return jumpy.now;
    };
    catching.startThread();
    ASSERT_TRUE (catching.waitForThreadToExit (5000));
    EXPECT_EQ (late.sizes.size(), 20u) << "no block is skipped";
    EXPECT_LE (jumpy.waits.size(), 20u - 8u) << "about nine blocks went without waiting";
    EXPECT_GE (catching.getLateBlocks(), 8);
    EXPECT_GT (catching.getMeanLatenessMs(), 1.0);
}

TEST (RiffPlayer, StopWaitsForTheBlockInProgress)
{
    FakeProcessor processor (true, 1000000, 150);
    RiffPlayer player (processor, countingRiff (1000), 48000.0);
    player.startThread();
    while (processor.finished.load() == 0)
        juce::Thread::sleep (5);
    juce::Thread::sleep (20); // now inside the second block
    EXPECT_TRUE (player.stopPlaying (-1));
    EXPECT_FALSE (player.isThreadRunning());
    std::lock_guard<std::mutex> lock (processor.mutex);
    EXPECT_EQ (processor.finished.load(), (int) processor.sizes.size()) << "the block in progress finished";
    EXPECT_GE (processor.sizes.size(), 2u);
}
} // namespace tonewell
