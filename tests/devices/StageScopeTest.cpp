// The amp stage's scope rings and level-matched envelope.
#include "AllocationCounter.h"
#include "devices/StageScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using tonewell::core::StageScope;

namespace
{
constexpr double rate = 48000.0;

std::vector<float> sine (int n, float amplitude, double hz = 220.0)
{
    std::vector<float> x (static_cast<size_t> (n));
    for (int i = 0; i < n; ++i)
        x[static_cast<size_t> (i)] = amplitude * static_cast<float> (std::sin (2.0 * M_PI * hz * i / rate));
    return x;
}

std::vector<float> scaled (const std::vector<float>& x, float gain)
{
    // Works on a copy, since callers pass the unscaled signal as the input beside this result.
    auto y = x;
    for (auto& v : y)
        v *= gain;
    return y;
}

// Writes in and out in blocks of `block` samples.
void feed (StageScope& scope, const std::vector<float>& in, const std::vector<float>& out, int block)
{
    for (size_t start = 0; start < in.size(); start += static_cast<size_t> (block))
    {
        // The last block may be shorter: 5000 samples in blocks of 300 make 16 full blocks and one
        // of 200.
        const int n = static_cast<int> (std::min<size_t> (static_cast<size_t> (block), in.size() - start));
        scope.write (in.data() + start, out.data() + start, n);
        // A failed assertion leaves only this helper; the calling test carries on with its own
        // checks.
        ASSERT_EQ (scope.scopeSeq.load() % 2, 0) << "even between blocks";
    }
}
} // namespace

TEST (StageScope, RingsHoldTheLastSamplesOfChannelZero)
{
    auto scope = std::make_unique<StageScope>();
    scope->prepare (rate);
    std::vector<float> in (5000), out (5000);
    for (size_t i = 0; i < in.size(); ++i)
    {
        // Each sample holds its own index, negated for the output, so a misplaced sample or a
        // mix-up of the two rings shows in the value. Floats hold these integers exactly.
        in[i] = static_cast<float> (i);
        out[i] = -static_cast<float> (i);
    }
    feed (*scope, in, out, 300);
    EXPECT_EQ (scope->scopeSeq.load(), 2 * 17) << "two counts per block";
    EXPECT_EQ (scope->scopeWrite, 5000 % StageScope::ringSize);
    for (int i = 0; i < StageScope::ringSize; ++i)
    {
        // The write position is the next slot to be overwritten and so holds the oldest sample;
        // counting on from it walks from oldest to newest.
        const int slot = (scope->scopeWrite + i) % StageScope::ringSize;
        ASSERT_EQ (scope->scopeIn[slot], in[static_cast<size_t> (5000 - StageScope::ringSize + i)]) << i;
        ASSERT_EQ (scope->scopeOut[slot], out[static_cast<size_t> (5000 - StageScope::ringSize + i)]) << i;
    }
}

TEST (StageScope, PreparedBuckets)
{
    const struct
    {
        double rate;
        // All rows fit a bucket of about 4.69 ms, rounded down: 44100 Hz gives 206.7 and so 206.
        // At 100 Hz the result would be 0, and the size is held at 1.
        int bucketSize;
    } cases[] = { { 48000.0, 225 }, { 44100.0, 206 }, { 96000.0, 450 }, { 100.0, 1 } };
    for (const auto& c : cases)
    {
        auto scope = std::make_unique<StageScope>();
        scope->prepare (c.rate);
        EXPECT_EQ (scope->envBucketSize, c.bucketSize) << c.rate;
        // The decay is applied per bucket with a time constant of 1.75 s. At 48 kHz there are
        // 213.3 buckets a second, which gives exp (-1 / 373.3), about 0.9973.
        const double bucketsPerSecond = std::max (1.0, c.rate / c.bucketSize);
        EXPECT_NEAR (scope->envDecay, std::exp (-1.0 / (1.75 * bucketsPerSecond)), 1e-7) << c.rate;
        EXPECT_EQ (scope->envGain, 1.0f);
        EXPECT_EQ (scope->envSerial.load(), 0);
    }
}

// On a steady sine through a plain gain the level match settles at input over output
// RMS, and the output extremes it stores are then drawn at the input's size.
TEST (StageScope, EnvelopeMatchesTheOutputLevelToTheInput)
{
    // The last two gains would need matches of 1000 and 0.001, and so test the limits of 20 and
    // 0.05.
    const float gains[] = { 0.2f, 0.6f, 3.0f, 0.001f, 1000.0f };
    for (const float gain : gains)
    {
        SCOPED_TRACE (gain);
        auto scope = std::make_unique<StageScope>();
        scope->prepare (rate);
        const auto in = sine (48000, 0.25f);
        feed (*scope, in, scaled (in, gain), 256);

        const float expected = std::clamp (1.0f / gain, 0.05f, 20.0f);
        EXPECT_NEAR (scope->envGain, expected, expected * 0.01f);
        // Only full buckets count: 48000 / 225 is 213.3, so the serial stands at 213.
        EXPECT_EQ (scope->envSerial.load(), 48000 / scope->envBucketSize);
        // The bucket index points at the next slot, so the newest is one behind it. Adding the
        // count first keeps the value from going negative when the index is 0.
        const int last = (scope->envBucket + scope->envBucketCount - 1) % scope->envBucketCount;
        // With a gain of 0.2 the output peaks at 0.05, and the match of 5 brings it back to 0.25.
        EXPECT_NEAR (scope->envOutMax[last], scope->envInMax[last] * gain * expected, 1e-3f);
        EXPECT_LT (scope->envInMin[last], 0.0f);
        EXPECT_GT (scope->envInMax[last], 0.0f);
    }
}

// Silence draws nothing and does not move the level match; the smoothed levels fade.
TEST (StageScope, QuietBucketsAreBlankAndKeepTheMatch)
{
    auto scope = std::make_unique<StageScope>();
    scope->prepare (rate);
    const auto loud = sine (24000, 0.25f);
    feed (*scope, loud, scaled (loud, 0.5f), 512);
    const float matched = scope->envGain;
    const float smoothedIn = scope->envSmoothed[0];
    ASSERT_NEAR (matched, 2.0f, 0.02f);

    // The output is 1.5 times the input here, so if these buckets counted, the match would drift
    // from 2 towards 0.67.
    const auto quiet = sine (24000, 0.0002f);
    feed (*scope, quiet, scaled (quiet, 1.5f), 512);
    // Compared exactly, because quiet buckets must not touch the match at all.
    EXPECT_EQ (scope->envGain, matched);
    EXPECT_LT (scope->envSmoothed[0], smoothedIn);
    const int last = (scope->envBucket + scope->envBucketCount - 1) % scope->envBucketCount;
    EXPECT_EQ (scope->envInMax[last], 0.0f);
    EXPECT_EQ (scope->envOutMin[last], 0.0f);
}

TEST (StageScope, WritingAllocatesNothing)
{
    // Without a working counter the final check would pass without proving anything.
    if (! tonewell::test::AllocationCounter::isActive())
        GTEST_SKIP() << "allocations are not counted in this build";
    auto scope = std::make_unique<StageScope>();
    scope->prepare (rate);
    const auto in = sine (4096, 0.3f);
    // Created after the scope and the signal, so that only the writes are counted.
    tonewell::test::AllocationCounter counter;
    for (int i = 0; i < 8; ++i)
        scope->write (in.data() + i * 512, in.data() + i * 512, 512);
    EXPECT_EQ (counter.allocations(), 0u);
}
