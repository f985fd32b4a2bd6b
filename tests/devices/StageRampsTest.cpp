// The level and boost ramps in front of the amp stage's player.
#include "AllocationCounter.h"
#include "devices/StageRamps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using tonewell::core::StageRamps;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 256;

// Runs `input` through the ramps in blocks, with the targets given per block.
template <typename Targets>
std::vector<float> run (StageRamps& ramps, std::vector<float> input, Targets&& targets)
{
    for (size_t start = 0; start < input.size(); start += block)
    {
        const int n = static_cast<int> (std::min<size_t> (block, input.size() - start));
        float* channels[] = { input.data() + start };
        const auto [level, boostDb] = targets (static_cast<int> (start / block));
        ramps.apply (channels, 1, n, level, boostDb);
    }
    return input;
}

std::vector<float> sine (int n)
{
    std::vector<float> x (static_cast<size_t> (n));
    for (int i = 0; i < n; ++i)
        x[static_cast<size_t> (i)] = static_cast<float> (0.5 * std::sin (2.0 * M_PI * 440.0 * i / rate));
    return x;
}

float largestStep (const std::vector<float>& x)
{
    float largest = 0.0f;
    for (size_t i = 1; i < x.size(); ++i)
        largest = std::max (largest, std::abs (x[i] - x[i - 1]));
    return largest;
}

struct Targets
{
    float level;
    float boostDb;
};
} // namespace

// A new level is reached within the block that asks for it, by a straight line from the
// old one, so even a large jump makes no step of its own.
TEST (StageRamps, LevelReachesItsTargetWithinOneBlock)
{
    const struct
    {
        float from, to;
    } cases[] = { { 1.0f, 0.1f }, { 0.1f, 1.0f }, { 1.0f, 0.0f }, { 0.25f, 4.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.from) + " -> " + std::to_string (c.to));
        StageRamps ramps;
        ramps.prepare (rate, c.from, 0.0f);
        const std::vector<float> ones (3 * block, 1.0f);
        const auto out = run (ramps, ones, [&] (int b) { return Targets { b == 0 ? c.from : c.to, 0.0f }; });

        EXPECT_FLOAT_EQ (out[block - 1], c.from);
        EXPECT_FLOAT_EQ (out[block], c.from) << "the ramp starts at the old level";
        const float step = (c.to - c.from) / block;
        EXPECT_NEAR (out[2 * block - 1], c.to - step, 1e-5f) << "one step short at the end of the block";
        for (int i = 2 * block; i < 3 * block; ++i)
            ASSERT_FLOAT_EQ (out[static_cast<size_t> (i)], c.to);
        EXPECT_LE (largestStep (out), std::abs (step) * 1.001f + 1e-7f);
        EXPECT_FLOAT_EQ (ramps.inputLevelNow, c.to);
    }
}

TEST (StageRamps, LevelChangeOnASineDoesNotClick)
{
    StageRamps ramps;
    ramps.prepare (rate, 1.0f, 0.0f);
    const auto input = sine (8 * block);
    const auto out = run (ramps, input, [] (int b) { return Targets { b < 4 ? 1.0f : 0.1f, 0.0f }; });
    EXPECT_LE (largestStep (out), largestStep (input));
    for (size_t i = 5 * block; i < out.size(); ++i)
        ASSERT_FLOAT_EQ (out[i], 0.1f * input[i]);
}

// The boost glides over 20 ms whatever the block size, and lands exactly on its gain.
TEST (StageRamps, BoostRampsOverTwentyMilliseconds)
{
    const int length = static_cast<int> (0.02 * rate);
    const float target = StageRamps::boostTargetOf (6.0f);
    ASSERT_NEAR (target, std::pow (10.0f, 6.0f / 20.0f), 1e-6f);
    StageRamps ramps;
    ramps.prepare (rate, 1.0f, 0.0f);
    ASSERT_EQ (ramps.boostRampLength, length);
    const std::vector<float> ones (static_cast<size_t> (length + 2 * block), 1.0f);
    const auto out = run (ramps, ones, [] (int) { return Targets { 1.0f, 6.0f }; });

    const float step = (target - 1.0f) / static_cast<float> (length);
    EXPECT_NEAR (out[0], 1.0f + step, 1e-6f) << "the first sample already takes a step";
    for (int i = 1; i < length; ++i)
        ASSERT_GT (out[static_cast<size_t> (i)], out[static_cast<size_t> (i - 1)]) << i;
    EXPECT_LT (out[static_cast<size_t> (length - 2)], target);
    for (size_t i = static_cast<size_t> (length - 1); i < out.size(); ++i)
        ASSERT_EQ (out[i], target) << i;
    EXPECT_EQ (ramps.boostApplied, target);
    EXPECT_EQ (ramps.boostRampLeft, 0);
}

TEST (StageRamps, BoostTargets)
{
    const struct
    {
        float db, gain;
    } cases[] = { { 0.0f, 1.0f }, { 6.0f, 1.9952623f }, { -6.0f, 0.5011872f }, { -99.0f, 1.1220185e-05f },
                  { -100.0f, 0.0f }, { -140.0f, 0.0f }, { -INFINITY, 0.0f }, { NAN, 0.0f } };
    for (const auto& c : cases)
        EXPECT_NEAR (StageRamps::boostTargetOf (c.db), c.gain, c.gain * 1e-6f) << c.db;
}

// A boost of -100 dB fades the stage out and then leaves it silent.
TEST (StageRamps, MinusOneHundredDecibelsIsSilence)
{
    StageRamps ramps;
    ramps.prepare (rate, 1.0f, 0.0f);
    const auto input = sine (12 * block);
    const auto out = run (ramps, input, [] (int b) { return Targets { 1.0f, b < 2 ? 0.0f : -100.0f }; });
    EXPECT_LE (largestStep (out), largestStep (input));
    const size_t silentFrom = 2 * block + static_cast<size_t> (0.02 * rate);
    for (size_t i = silentFrom; i < out.size(); ++i)
        ASSERT_EQ (out[i], 0.0f) << i;
    EXPECT_NE (out[silentFrom - 20], 0.0f);
}

// Unity passes the signal bit for bit; a prepare snaps to the targets with no glide.
TEST (StageRamps, UnityIsUntouchedAndPrepareSnaps)
{
    StageRamps unity;
    unity.prepare (rate, 1.0f, 0.0f);
    const auto input = sine (2 * block);
    EXPECT_EQ (run (unity, input, [] (int) { return Targets { 1.0f, 0.0f }; }), input);

    StageRamps snapped;
    snapped.prepare (rate, 0.5f, 6.0f);
    const auto out = run (snapped, std::vector<float> (block, 1.0f), [] (int) { return Targets { 0.5f, 6.0f }; });
    for (float v : out)
        ASSERT_FLOAT_EQ (v, 0.5f * StageRamps::boostTargetOf (6.0f));
}

// A level that is not a number keeps the level in force instead of silencing the stage
// for good; a prepare without a rate has no boost glide and switches at once.
TEST (StageRamps, BadTargetsAndNoRate)
{
    StageRamps ramps;
    ramps.prepare (rate, 0.5f, 0.0f);
    const auto out = run (ramps, std::vector<float> (block, 1.0f), [] (int) { return Targets { NAN, 0.0f }; });
    for (float v : out)
        ASSERT_FLOAT_EQ (v, 0.5f);

    StageRamps noRate;
    noRate.prepare (0.0, 1.0f, 0.0f);
    const auto boosted = run (noRate, std::vector<float> (block, 1.0f), [] (int) { return Targets { 1.0f, 6.0f }; });
    EXPECT_FLOAT_EQ (boosted.front(), StageRamps::boostTargetOf (6.0f));
}

TEST (StageRamps, ApplyingAllocatesNothing)
{
    if (! tonewell::test::AllocationCounter::isActive())
        GTEST_SKIP() << "allocations are not counted in this build";
    StageRamps ramps;
    ramps.prepare (rate, 1.0f, 0.0f);
    std::vector<float> left (block, 0.3f), right (block, -0.3f);
    float* channels[] = { left.data(), right.data() };
    tonewell::test::AllocationCounter counter;
    for (int i = 0; i < 20; ++i)
        ramps.apply (channels, 2, block, i % 2 == 0 ? 0.2f : 1.0f, i % 3 == 0 ? 6.0f : -120.0f);
    EXPECT_EQ (counter.allocations(), 0u);
}
