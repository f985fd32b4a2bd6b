#include "chain/PartitionedConvolver.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <random>
#include <thread>
#include <vector>

using tonewell::dsp::PartitionedConvolver;

namespace
{
using Signal = std::vector<float>;

const std::vector<int> irregularBlocks { 1, 17, 64, 255, 3, 512, 31, 4096, 1000, 2, 129 };

Signal decayingNoise (int length, unsigned seed)
{
    std::mt19937 rng (seed);
    std::normal_distribution<float> dist (0.0f, 1.0f);
    Signal ir ((size_t) length);
    const double tau = std::max (1.0, length / 4.0);
    for (int i = 0; i < length; ++i)
        ir[(size_t) i] = dist (rng) * (float) std::exp (-i / tau);
    return ir;
}

Signal noise (int length, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    Signal x ((size_t) length);
    for (auto& v : x)
        v = dist (rng);
    return x;
}

// A dense burst followed by scattered impulses: every partition and ring slot gets
// exercised while a direct reference over a long IR stays cheap.
Signal burstAndImpulses (int length, int burst, int impulses, unsigned seed)
{
    Signal x ((size_t) length, 0.0f);
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> amplitude (-1.0f, 1.0f);
    std::uniform_int_distribution<int> position (burst, length - 1);
    for (int i = 0; i < burst; ++i)
        x[(size_t) i] = amplitude (rng);
    for (int i = 0; i < impulses; ++i)
        x[(size_t) position (rng)] = amplitude (rng);
    return x;
}

// Direct convolution in double precision, skipping silent input samples.
Signal reference (const Signal& x, const Signal& h)
{
    std::vector<double> y (x.size(), 0.0);
    for (size_t m = 0; m < x.size(); ++m)
    {
        if (x[m] == 0.0f)
            continue;
        const size_t count = std::min (h.size(), x.size() - m);
        for (size_t k = 0; k < count; ++k)
            y[m + k] += (double) x[m] * h[k];
    }
    return Signal (y.begin(), y.end());
}

float peak (const Signal& s, size_t from = 0, size_t to = SIZE_MAX)
{
    float p = 0.0f;
    for (size_t i = from; i < std::min (to, s.size()); ++i)
        p = std::max (p, std::fabs (s[i]));
    return p;
}

// Largest error relative to the reference's peak.
float relativeError (const Signal& actual, const Signal& expected)
{
    float worst = 0.0f;
    for (size_t i = 0; i < expected.size(); ++i)
        worst = std::max (worst, std::fabs (actual[i] - expected[i]));
    return worst / std::max (peak (expected), 1e-20f);
}

// Runs the block rule over the whole signal in blocks taken in turn from `blocks`;
// `beforeBlock` sees the start index of every block.
template <typename Hook>
std::vector<Signal> run (PartitionedConvolver& conv, const std::vector<Signal>& input, const std::vector<int>& blocks,
                         bool inPlace, Hook beforeBlock)
{
    std::vector<Signal> output = inPlace ? input : std::vector<Signal> (input.size(), Signal (input[0].size(), 0.0f));
    const int total = (int) input[0].size();
    const float* in[2] {};
    float* out[2] {};
    size_t b = 0;
    for (int start = 0; start < total;)
    {
        beforeBlock (start);
        const int n = std::min (blocks[b++ % blocks.size()], total - start);
        for (size_t c = 0; c < input.size(); ++c)
        {
            out[c] = output[c].data() + start;
            in[c] = inPlace ? out[c] : input[c].data() + start;
        }
        conv.process (in, out, n);
        start += n;
    }
    return output;
}

std::vector<Signal> run (PartitionedConvolver& conv, const std::vector<Signal>& input, const std::vector<int>& blocks,
                         bool inPlace = false)
{
    return run (conv, input, blocks, inPlace, [] (int) {});
}

// Stages the IR and runs silence until the crossfade from the silent slot is over.
void stageAndSettle (PartitionedConvolver& conv, const std::vector<Signal>& ir)
{
    std::vector<const float*> channels;
    for (const auto& c : ir)
        channels.push_back (c.data());
    ASSERT_TRUE (conv.stage (channels.data(), (int) ir.size(), (int) ir[0].size()));
    const int silence = conv.crossfadeSamples() + 2048;
    run (conv, std::vector<Signal> ((size_t) conv.channelCount(), Signal ((size_t) silence, 0.0f)), { 4096 });
    ASSERT_EQ (conv.switchState.load(), PartitionedConvolver::switchIdle);
}

bool stage (PartitionedConvolver& conv, const std::vector<Signal>& ir)
{
    std::vector<const float*> channels;
    for (const auto& c : ir)
        channels.push_back (c.data());
    return conv.stage (channels.data(), (int) ir.size(), (int) ir[0].size());
}

double smoothstep (int position, int length)
{
    const double t = position / (length > 1 ? (double) (length - 1) : 1.0);
    return (3.0 - 2.0 * t) * t * t;
}
} // namespace

//==============================================================================
TEST (PartitionedConvolver, PlanFollowsTheCapacity)
{
    struct Case { int capacity; int channels; int levels; int lastPartitions; int background; };
    const Case cases[] {
        // Taps 128 .. 2047 in up to 15 partitions of 128 samples.
        { 1, 1, 0, 0, -1 },        { 128, 1, 0, 0, -1 },     { 129, 1, 1, 1, -1 },
        { 256, 2, 1, 1, -1 },      { 257, 2, 1, 2, -1 },     { 2048, 1, 1, 15, -1 },
        // Then partitions of 2048, spread over the block period once there is enough work.
        { 2049, 1, 2, 1, -1 },     { 4800, 2, 2, 2, -1 },    { 36864, 2, 2, 17, 1 },
        { 240000, 2, 2, 117, 1 },  { 240000, 1, 2, 117, 1 }, { 133120, 1, 2, 64, -1 },
        { 135168, 1, 2, 65, 1 },   { 264192, 1, 2, 128, 1 },
        // Longer capacities double the last level's block (up to 8192) while it would
        // have more than 128 partitions.
        { 264193, 1, 3, 64, -1 },  { 264193, 2, 3, 64, 2 },  { 480000, 2, 3, 117, 2 },
        { 960000, 1, 4, 117, 3 },  { 2000000, 2, 4, 244, 3 },
    };
    for (const auto& c : cases)
    {
        PartitionedConvolver conv;
        ASSERT_TRUE (conv.prepare (c.capacity, 2400, c.channels)) << c.capacity;
        EXPECT_TRUE (conv.ready);
        EXPECT_EQ (conv.levelCount(), c.levels) << c.capacity;
        EXPECT_EQ (conv.backgroundLevel(), c.background) << c.capacity << " x " << c.channels;
        if (c.levels > 0)
        {
            EXPECT_EQ (conv.levelPlan (c.levels - 1).partitions, c.lastPartitions) << c.capacity;
        }
        for (int j = 0; j < c.levels; ++j)
        {
            const auto& plan = conv.levelPlan (j);
            EXPECT_EQ (plan.blockSize, j == 0 ? 128 : 2048 << (j - 1));
            if (j < c.levels - 1)
            {
                EXPECT_EQ (plan.partitions, j == 0 ? 15 : 1);
            }
            EXPECT_EQ (plan.irOffset, plan.blockSize);
            EXPECT_EQ (plan.fftSize, 2 * plan.blockSize);
            EXPECT_EQ (plan.stride, plan.fftSize);
        }
    }
}

TEST (PartitionedConvolver, PrepareRefusesOversizedCapacityAndBadChannelCounts)
{
    PartitionedConvolver conv;
    ASSERT_TRUE (conv.prepare (1000, 10, 1));
    EXPECT_FALSE (conv.prepare (PartitionedConvolver::maxCapacity + 1, 2400, 1));
    EXPECT_FALSE (conv.ready);
    EXPECT_FALSE (conv.prepare (1000, 2400, 3));
    EXPECT_FALSE (conv.prepare (1000, 2400, 0));
    EXPECT_FALSE (stage (conv, { Signal (10, 1.0f) })) << "staging into an unprepared convolver";
}

//==============================================================================
// An impulse in gives the IR out from the same sample on, across the head and every
// level boundary, at every block size.
TEST (PartitionedConvolver, ImpulseReproducesTheIrWithZeroLatency)
{
    const int lengths[] { 1, 2, 31, 33, 63, 65, 127, 128, 129, 255, 256, 257, 999, 1001, 1023, 2047, 2048, 2049,
                         4095, 4096, 4097, 100000 };
    const std::vector<int> blockSizes[] { { 1 }, { 32 }, { 64 }, { 256 }, { 1000 }, { 4096 }, irregularBlocks };
    for (int length : lengths)
    {
        const Signal ir = decayingNoise (length, (unsigned) length);
        for (const auto& blocks : blockSizes)
        {
            PartitionedConvolver conv;
            ASSERT_TRUE (conv.prepare (length, 1, 1));
            stageAndSettle (conv, { ir });
            Signal impulse ((size_t) length + 300, 0.0f);
            impulse[0] = 1.0f;
            const auto out = run (conv, { impulse }, blocks)[0];
            Signal expected ((size_t) length + 300, 0.0f);
            std::copy (ir.begin(), ir.end(), expected.begin());
            EXPECT_LT (relativeError (out, expected), 1e-5f) << "length " << length << ", first block " << blocks[0];
        }
    }
}

TEST (PartitionedConvolver, MatchesDirectConvolutionOnDenseInput)
{
    const Signal input = noise (12000, 7);
    for (int length : { 300, 2500, 5000 })
    {
        const std::vector<Signal> ir { decayingNoise (length, 11), decayingNoise (length, 12) };
        const std::vector<Signal> expected { reference (input, ir[0]), reference (input, ir[1]) };
        for (const auto& blocks : { std::vector<int> { 1 }, std::vector<int> { 64 }, std::vector<int> { 1000 },
                                    std::vector<int> { 4096 }, irregularBlocks })
            for (bool inPlace : { false, true })
            {
                PartitionedConvolver conv;
                ASSERT_TRUE (conv.prepare (48000, 2400, 2));
                stageAndSettle (conv, ir);
                const auto out = run (conv, { input, input }, blocks, inPlace);
                for (int c = 0; c < 2; ++c)
                    EXPECT_LT (relativeError (out[(size_t) c], expected[(size_t) c]), 1e-5f)
                        << "length " << length << ", block " << blocks[0] << ", in place " << inPlace << ", channel " << c;
            }
    }
}

TEST (PartitionedConvolver, OneChannelIrServesBothChannels)
{
    const Signal ir = decayingNoise (3000, 5);
    const std::vector<Signal> input { noise (9000, 1), noise (9000, 2) };
    PartitionedConvolver conv;
    ASSERT_TRUE (conv.prepare (5000, 2400, 2));
    stageAndSettle (conv, { ir });
    const auto out = run (conv, input, irregularBlocks);
    EXPECT_LT (relativeError (out[0], reference (input[0], ir)), 1e-5f);
    EXPECT_LT (relativeError (out[1], reference (input[1], ir)), 1e-5f);
}

// One IR channel for two is transformed and held once; both channels read it, and play the
// same bits as two separately held copies, through switches in both directions and with
// the last level in the background. A pair of different channels is held apart.
TEST (PartitionedConvolver, OneChannelIrIsHeldOnceAndPlaysLikeTwoCopies)
{
    const Signal mono = decayingNoise (150000, 31);
    const std::vector<Signal> pair { decayingNoise (150000, 32), decayingNoise (150000, 33) };
    const std::vector<Signal> input { burstAndImpulses (60000, 3000, 30, 4), noise (60000, 5) };

    PartitionedConvolver shared, copies;
    for (auto* conv : { &shared, &copies })
        ASSERT_TRUE (conv->prepare (240000, 2400, 2));
    ASSERT_GE (shared.backgroundLevel(), 0);

    // Each step stages into both (one channel into `shared`, two equal copies into
    // `copies`, or the different pair into both) in the middle of the input.
    struct Step
    {
        bool oneChannel;
        bool sharedAfter;
    };
    for (const Step step : { Step { true, true }, Step { false, false }, Step { true, true } })
    {
        ASSERT_TRUE (stage (shared, step.oneChannel ? std::vector<Signal> { mono } : pair));
        ASSERT_TRUE (stage (copies, step.oneChannel ? std::vector<Signal> { mono, mono } : pair));
        EXPECT_EQ (shared.stagedPathsShared(), step.sharedAfter);
        EXPECT_FALSE (copies.stagedPathsShared());
        const auto a = run (shared, input, irregularBlocks);
        const auto b = run (copies, input, irregularBlocks);
        ASSERT_EQ (shared.switchState.load(), PartitionedConvolver::switchIdle);
        EXPECT_EQ (shared.activePathsShared(), step.sharedAfter);
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ (a[(size_t) c], b[(size_t) c]) << "one channel " << step.oneChannel << ", channel " << c;
        EXPECT_GT (peak (a[1]), 0.0f);
    }
}

// Long IRs run their last level in the background: the result must still be exact.
TEST (PartitionedConvolver, LongIrWithBackgroundWorkMatchesDirectConvolution)
{
    constexpr int length = 200000;
    const std::vector<Signal> ir { decayingNoise (length, 21), decayingNoise (length, 22) };
    const Signal input = burstAndImpulses (262144, 400, 40, 3);
    const std::vector<Signal> expected { reference (input, ir[0]), reference (input, ir[1]) };

    for (int channels : { 1, 2 })
        for (const auto& blocks : { std::vector<int> { 64 }, std::vector<int> { 256 }, irregularBlocks })
        {
            PartitionedConvolver conv;
            ASSERT_TRUE (conv.prepare (240000, 2400, channels));
            ASSERT_EQ (conv.backgroundLevel(), conv.levelCount() - 1);
            stageAndSettle (conv, std::vector<Signal> (ir.begin(), ir.begin() + channels));
            const auto out = run (conv, std::vector<Signal> ((size_t) channels, input), blocks);
            for (int c = 0; c < channels; ++c)
                EXPECT_LT (relativeError (out[(size_t) c], expected[(size_t) c]), 1e-5f)
                    << channels << " channels, block " << blocks[0] << ", channel " << c;
        }
}

TEST (PartitionedConvolver, TapsBeyondTheCapacityAreDropped)
{
    const Signal ir = decayingNoise (3000, 8);
    PartitionedConvolver conv;
    ASSERT_TRUE (conv.prepare (1000, 1, 1)); // the head and seven partitions of 128 cover taps 0..1023
    stageAndSettle (conv, { ir });
    Signal impulse (4000, 0.0f);
    impulse[0] = 1.0f;
    const auto out = run (conv, { impulse }, { 256 })[0];
    Signal expected (4000, 0.0f);
    std::copy (ir.begin(), ir.begin() + 1024, expected.begin());
    EXPECT_LT (relativeError (out, expected), 1e-5f);
    EXPECT_EQ (conv.tailSamples(), 1024);
}

// A huge plan (thousands of partitions in the last level) with a short IR in it.
void checkLargePlan (int capacity)
{
    PartitionedConvolver conv;
    ASSERT_TRUE (conv.prepare (capacity, 2400, 1));
    const int last = conv.levelCount() - 1;
    EXPECT_EQ (conv.levelPlan (last).blockSize, 8192);
    EXPECT_EQ (conv.levelPlan (last).partitions, (capacity - 1) / 8192);
    EXPECT_EQ (conv.backgroundLevel(), last);
    const Signal ir = decayingNoise (5000, 9);
    stageAndSettle (conv, { ir });
    const Signal input = noise (8000, 4);
    const auto out = run (conv, { input }, irregularBlocks)[0];
    EXPECT_LT (relativeError (out, reference (input, ir)), 1e-5f);
}

TEST (PartitionedConvolver, LargePlanConvolves)
{
    checkLargePlan (1 << 22);
}

// Zero-fills a 134 MB input ring (slow on a loaded machine): run by hand.
TEST (PartitionedConvolver, DISABLED_LargestCapacityConvolves)
{
    checkLargePlan (PartitionedConvolver::maxCapacity);
}

//==============================================================================
// The switch, sample by sample: the old IR alone during the catch-up (one block of the
// background level, only when the history is not fresh and the new IR is long), then a
// smoothstep crossfade of the prepared length, then the new IR alone.
TEST (PartitionedConvolver, SwitchFollowsCatchUpThenSmoothstepCrossfade)
{
    struct Case { const char* name; int length1; int length2; int crossfade; int stageAt; bool catchUp; };
    const Case cases[] {
        { "long IR, history present", 150000, 150000, 2400, 20000, true },
        { "long IR from a short one", 3000, 120000, 2400, 9000, true },
        { "short IR, history present", 150000, 4000, 2400, 20000, false },
        { "crossfade of one sample", 5000, 4000, 1, 9000, false },
    };
    const Signal input = burstAndImpulses (60000, 300, 60, 5);

    for (const auto& c : cases)
    {
        const std::vector<Signal> ir1 { decayingNoise (c.length1, 31), decayingNoise (c.length1, 32) };
        const std::vector<Signal> ir2 { decayingNoise (c.length2, 33), decayingNoise (c.length2, 34) };
        PartitionedConvolver conv;
        ASSERT_TRUE (conv.prepare (240000, c.crossfade, 2));
        stageAndSettle (conv, ir1);

        int stagedAt = -1;
        const auto out = run (conv, { input, input }, irregularBlocks, false, [&] (int start) {
            if (stagedAt < 0 && start >= c.stageAt)
            {
                ASSERT_TRUE (stage (conv, ir2));
                stagedAt = start;
            }
            else if (stagedAt >= 0 && conv.switchState.load() != PartitionedConvolver::switchIdle)
            {
                EXPECT_FALSE (stage (conv, ir1)) << "staging must wait for the running switch";
            }
        });
        ASSERT_GE (stagedAt, 0);
        const int fadeStart = stagedAt + (c.catchUp ? 2048 : 0);

        for (int ch = 0; ch < 2; ++ch)
        {
            const Signal y1 = reference (input, ir1[(size_t) ch]);
            const Signal y2 = reference (input, ir2[(size_t) ch]);
            Signal expected ((size_t) input.size());
            for (size_t n = 0; n < input.size(); ++n)
            {
                const int i = (int) n;
                double w = i < fadeStart ? 0.0 : i >= fadeStart + c.crossfade ? 1.0 : smoothstep (i - fadeStart, c.crossfade);
                expected[n] = (float) (y1[n] * (1.0 - w) + y2[n] * w);
            }
            EXPECT_LT (relativeError (out[(size_t) ch], expected), 1e-5f) << c.name << ", channel " << ch;
        }
        EXPECT_EQ (conv.switchState.load(), PartitionedConvolver::switchIdle) << c.name;
    }
}

TEST (PartitionedConvolver, SwitchRightAfterPrepareSkipsTheCatchUp)
{
    const Signal ir = decayingNoise (150000, 41);
    const Signal input = burstAndImpulses (40000, 300, 30, 6);
    PartitionedConvolver conv;
    ASSERT_TRUE (conv.prepare (240000, 2400, 1));
    ASSERT_TRUE (stage (conv, { ir }));
    const auto out = run (conv, { input }, irregularBlocks)[0];

    const Signal y = reference (input, ir);
    Signal expected (y.size());
    for (size_t n = 0; n < y.size(); ++n)
        expected[n] = (float) (y[n] * (n < 2400 ? smoothstep ((int) n, 2400) : 1.0));
    EXPECT_LT (relativeError (out, expected), 1e-5f);
}

TEST (PartitionedConvolver, SwitchingPolarityOnASineHasNoClick)
{
    constexpr int rate = 48000;
    const double pi = 3.14159265358979323846;
    Signal sine (24000);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = (float) std::sin (2.0 * pi * 440.0 * (double) i / rate);

    PartitionedConvolver conv;
    ASSERT_TRUE (conv.prepare (rate * 5, 2400, 1));
    stageAndSettle (conv, { Signal { 1.0f } });
    int stagedAt = -1;
    const auto out = run (conv, { sine }, { 256 }, false, [&] (int start) {
        if (start >= 8000 && stagedAt < 0)
        {
            ASSERT_TRUE (stage (conv, { Signal { -1.0f } }));
            stagedAt = start;
        }
    })[0];

    float steadyStep = 0.0f, switchStep = 0.0f;
    for (size_t i = 1; i < out.size(); ++i)
    {
        float& largest = (int) i < stagedAt ? steadyStep : switchStep;
        largest = std::max (largest, std::fabs (out[i] - out[i - 1]));
    }
    // A smoothstep over 2400 samples adds at most 1.5 / 2399 of the 2.0 swing per sample.
    EXPECT_LT (switchStep, steadyStep + 2.0f * 1.5f / 2399.0f + 1e-4f);
    // Before the crossfade's last sample the old IR is still heard; from it on only the new one.
    EXPECT_NEAR (out[(size_t) stagedAt + 2399], -sine[(size_t) stagedAt + 2399], 1e-6);
    EXPECT_GT (std::fabs (out[(size_t) stagedAt + 2398] + sine[(size_t) stagedAt + 2398]), 1e-7);
}

// History kept for the IRs staged (as the cabinet keeps it): the same bits as the whole
// capacity's history through every switch to an IR no longer than one before. A switch to
// a longer IR grows it; until the new IR has heard the input since, it misses at most what
// its taps beyond the history held add from input before, and then plays the same bits.
TEST (PartitionedConvolver, HistoryForTheIrsStagedPlaysLikeTheWholeHistory)
{
    struct Step { int length; int history; bool grows; };
    // Partitions of 2048 after the first 2048 taps; the last level has 117.
    const Step steps[] { { 20000, 9, false }, { 5000, 9, false }, { 20480, 9, false }, { 150000, 73, true },
                         { 3000, 73, false }, { 260000, 117, true } };
    constexpr int stepLength = 252000;
    constexpr int coverage = 2048 + 117 * 2048;
    constexpr int settle = 2048 + 2400 + 2 * 2048; // catch-up, crossfade, block alignment
    const std::vector<Signal> input { noise (stepLength * 6, 71), noise (stepLength * 6, 72) };
    for (const auto& blocks : { std::vector<int> { 64 }, irregularBlocks })
    {
        PartitionedConvolver whole, following;
        following.setHistoryFollowsIrs (true);
        for (auto* conv : { &whole, &following })
            ASSERT_TRUE (conv->prepare (240000, 2400, 2));
        ASSERT_EQ (following.historyPartitions(), 1);
        ASSERT_EQ (whole.historyPartitions(), 117);

        int heldTaps = 0;
        for (size_t s = 0; s < std::size (steps); ++s)
        {
            const auto& step = steps[s];
            const std::vector<Signal> ir { decayingNoise (step.length, 80 + (unsigned) s), decayingNoise (step.length, 90 + (unsigned) s) };
            ASSERT_TRUE (stage (whole, ir));
            ASSERT_TRUE (stage (following, ir));
            const std::vector<Signal> piece { Signal (input[0].begin() + (long) s * stepLength, input[0].begin() + (long) (s + 1) * stepLength),
                                              Signal (input[1].begin() + (long) s * stepLength, input[1].begin() + (long) (s + 1) * stepLength) };
            const auto a = run (whole, piece, blocks);
            const auto b = run (following, piece, blocks);
            EXPECT_EQ (following.historyPartitions(), step.history) << "step " << s;

            // Input before the switch reaches the output through taps up to the IR's length.
            const int differsUntil = step.grows ? std::min (step.length, coverage) + settle : 0;
            for (int c = 0; c < 2; ++c)
            {
                double missing = 0.0; // the most the taps beyond the history held can add
                for (size_t t = (size_t) heldTaps; t < ir[(size_t) c].size(); ++t)
                    missing += std::fabs (ir[(size_t) c][t]);
                float worst = 0.0f;
                for (int i = 0; i < differsUntil; ++i)
                    worst = std::max (worst, std::fabs (a[(size_t) c][(size_t) i] - b[(size_t) c][(size_t) i]));
                EXPECT_LE (worst, (float) missing * 1.001f + 1e-4f) << "step " << s << ", channel " << c;
                if (step.grows)
                {
                    EXPECT_GT (worst, 0.0f) << "step " << s << ": the history held was the whole capacity's";
                }
                const Signal aAfter (a[(size_t) c].begin() + differsUntil, a[(size_t) c].end());
                const Signal bAfter (b[(size_t) c].begin() + differsUntil, b[(size_t) c].end());
                EXPECT_EQ (aAfter, bAfter) << "step " << s << ", channel " << c << ", block " << blocks[0];
            }
            heldTaps = std::max (heldTaps, 2048 + 2048 * step.history);
        }
    }
}

TEST (PartitionedConvolver, AudioSideAllocatesNothingEvenWhileSwitching)
{
    if (! tonewell::test::AllocationCounter::isActive())
        GTEST_SKIP() << "allocation counting is not available in this build";

    const std::vector<Signal> ir1 { decayingNoise (150000, 51), decayingNoise (150000, 52) };
    const std::vector<Signal> ir2 { decayingNoise (100000, 53), decayingNoise (100000, 54) };
    const std::vector<Signal> input { noise (30000, 1), noise (30000, 2) };
    for (int block : { 1, 64, 4096 })
    {
        PartitionedConvolver conv;
        ASSERT_TRUE (conv.prepare (240000, 2400, 2));
        ASSERT_TRUE (stage (conv, ir1));
        std::vector<Signal> buffer = input;
        float* channels[2] { buffer[0].data(), buffer[1].data() };
        size_t allocations = 0;
        for (int start = 0; start + block <= 30000; start += block)
        {
            if (start >= 10000 && start < 10000 + block)
            {
                ASSERT_TRUE (stage (conv, ir2));
            }
            float* in[2] { channels[0] + start, channels[1] + start };
            tonewell::test::AllocationCounter counter;
            conv.process (in, in, block);
            allocations += counter.allocations();
        }
        EXPECT_EQ (allocations, 0u) << "block " << block;
    }
}

TEST (PartitionedConvolver, TailCoversTheIrAndTheBackgroundBlock)
{
    PartitionedConvolver conv;
    ASSERT_TRUE (conv.prepare (240000, 2400, 1));
    EXPECT_EQ (conv.tailSamples(), 2048);
    stageAndSettle (conv, { decayingNoise (100000, 1) });
    EXPECT_EQ (conv.tailSamples(), 100000 + 2048);

    ASSERT_TRUE (conv.prepare (4800, 2400, 2));
    stageAndSettle (conv, { decayingNoise (4000, 1) });
    EXPECT_EQ (conv.tailSamples(), 4000);
}

// Staging from another thread while the audio thread runs: every hand-over goes through
// `switchState` alone, and the last IR staged is the one heard at the end.
TEST (PartitionedConvolver, StagingFromAnotherThreadWhileAudioRuns)
{
    const std::vector<Signal> irs { decayingNoise (150000, 61), decayingNoise (3000, 62), decayingNoise (70000, 63) };
    PartitionedConvolver conv;
    ASSERT_TRUE (conv.prepare (240000, 480, 2));

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&] {
        Signal left = noise (256, 1), right = noise (256, 2);
        float* io[] { left.data(), right.data() };
        while (! stop.load())
        {
            conv.process (io, io, 256);
            for (size_t i = 0; i < left.size(); ++i)
                left[i] = right[i] = (float) (i % 7) * 0.1f - 0.3f;
            blocks.fetch_add (1);
        }
    });

    int staged = 0;
    for (int round = 0; round < 12; ++round)
    {
        while (! stage (conv, { irs[(size_t) round % irs.size()] }))
            std::this_thread::yield();
        ++staged;
        const int seen = blocks.load();
        while (blocks.load() < seen + 3)
            std::this_thread::yield();
    }
    while (conv.switchState.load() != PartitionedConvolver::switchIdle)
        std::this_thread::yield();
    stop = true;
    audio.join();
    EXPECT_EQ (staged, 12);

    // The last IR staged (round 11) is the one heard.
    const Signal& last = irs[11 % irs.size()];
    run (conv, { Signal (160000, 0.0f), Signal (160000, 0.0f) }, { 4096 });
    Signal impulse (160000, 0.0f);
    impulse[0] = 1.0f;
    const auto out = run (conv, { impulse, impulse }, { 512 });
    Signal expected (160000, 0.0f);
    std::copy (last.begin(), last.end(), expected.begin());
    EXPECT_LT (relativeError (out[0], expected), 1e-5f);
    EXPECT_LT (relativeError (out[1], expected), 1e-5f);
}
