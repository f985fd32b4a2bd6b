#pragma once

// Playing a rig processor in host blocks and giving its message thread turns, for the
// tests that wait on device packs to load.
#include "AllocationCounter.h"
#include "RigProcessorFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <vector>

namespace tonewell::test
{
// One turn of the message thread: a timer tick, then `waitMs` of the message loop.
inline void tick (AmpProcessor& p, int waitMs = 5)
{
    p.timerCallback();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (waitMs);
}

// Plays the input on both channels in the blocks the processor was prepared for and
// returns the left output; `between` runs after every block with its number (the message
// thread's turn). Allocations inside the processor are added to `allocations` where given.
inline std::vector<float> play (AmpProcessor& p, const std::vector<float>& input,
                                const std::function<void (int)>& between = {}, std::size_t* allocations = nullptr)
{
    const auto blockSize = static_cast<size_t> (p.getBlockSize());
    std::vector<float> out (input.size());
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, static_cast<int> (blockSize));
    for (size_t start = 0; start < input.size(); start += blockSize)
    {
        const int n = static_cast<int> (std::min (blockSize, input.size() - start));
        buffer.setSize (2, n, false, false, true);
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, input.data() + start, n);
        if (allocations != nullptr)
        {
            AllocationCounter counter;
            p.processBlock (buffer, midi);
            *allocations += counter.allocations();
        }
        else
        {
            p.processBlock (buffer, midi);
        }
        std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + n, out.begin() + static_cast<long> (start));
        if (between)
            between (static_cast<int> (start / blockSize));
    }
    return out;
}

// Whether the selected device's captures are loaded and their measurements done.
inline bool loadsDone (AmpProcessor& p)
{
    const auto& block = p.getCapturedBlock();
    return p.capturesPending() == 0 && ! block.fitRunning && block.fitQueue.empty() && ! block.player.jobInFlight;
}

// How a test waits for loads: every step plays a quiet block (the rig player asks for its
// models only while audio runs) unless `playQuiet` is off, then takes a turn of the message
// thread. The first `skip` steps leave the stage time to fade over; after them the loads are
// looked at on every `every`th step.
struct Settling
{
    bool playQuiet = true;
    int skip = 0;
    int every = 1;
    int steps = 500;
    int waitMs = 5;
};

// Steps until the loads are done; false when they were not done within `how.steps`. With
// blocks played, done means done for `stillDoneSteps` steps on end: a player given a new
// channel asks for its model only once it has faded the other stage out, a few blocks after
// the channel's capture came in, and nothing is on its way in between.
inline bool settle (AmpProcessor& p, const Settling& how)
{
    constexpr int stillDoneSteps = 8;
    juce::AudioBuffer<float> quiet (2, p.getBlockSize());
    juce::MidiBuffer midi;
    int doneSince = -1;
    for (int step = 1; step <= how.steps; ++step)
    {
        if (how.playQuiet)
        {
            quiet.clear();
            p.processBlock (quiet, midi);
        }
        tick (p, how.waitMs);
        if (step <= how.skip || (doneSince < 0 && step % how.every != 0))
            continue;
        if (! loadsDone (p))
        {
            doneSince = -1;
            continue;
        }
        if (doneSince < 0)
            doneSince = step;
        if (! how.playQuiet || step - doneSince >= stillDoneSteps)
            return true;
    }
    return false;
}

// The index of the pack titled `title` in the device list (0, and a failure, without one).
inline int indexOf (AmpProcessor& p, const juce::String& title)
{
    const auto& packs = p.getCapturedBlock().packs;
    for (int i = 0; i < packs.size(); ++i)
        if (packs[i].title == title)
            return i;
    ADD_FAILURE() << "no pack " << title;
    return 0;
}

// Sets the device parameter to the pack titled `title`.
inline void chooseDevice (AmpProcessor& p, const juce::String& title)
{
    p.timerCallback(); // the first tick reads the library
    setPlain (p, "preamp_device", static_cast<float> (indexOf (p, title)));
}

// Chooses the pack, waits for its loads and checks that it is the one selected.
inline void selectPack (AmpProcessor& p, const juce::String& title, const Settling& how)
{
    chooseDevice (p, title);
    settle (p, how);
    ASSERT_EQ (p.getCapturedBlock().selectedName, title);
}

// Largest difference between two outputs over their second half, where what played
// before (a device's crossfade, the chain's filters) has passed.
inline float largestDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    float worst = 0.0f;
    for (size_t i = a.size() / 2; i < a.size() && i < b.size(); ++i)
        worst = std::max (worst, std::abs (a[i] - b[i]));
    return worst;
}
} // namespace tonewell::test
