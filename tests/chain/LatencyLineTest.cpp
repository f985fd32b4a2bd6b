/*
 * Drives a two-channel delay line with numbered samples and compares each output with the input a
 * given number of samples earlier. prepare() sets the longest delay, while each process() call
 * names its own, so history has to be recorded whatever delay is in use. That history runs on from
 * call to call, and many expected values follow from the count of samples fed before. A larger
 * capacity asked for with reserve() is taken up by the next process() call.
 */
#include "chain/LatencyLine.h"

#include "AllocationCounter.h"
#include "CoreStationsSignals.h"

#include <gtest/gtest.h>

#include <numeric>
#include <ostream>
#include <vector>

namespace
{
using tonewell::dsp::LatencyLine;

// A ramp makes every sample unique, so any misplaced sample shows.
std::vector<float> numbered (int n, float first = 1.0f)
{
    // Floats hold whole numbers exactly up to 2^24, so these ramps can be compared with == without
    // rounding.
    std::vector<float> x (static_cast<size_t> (n));
    std::iota (x.begin(), x.end(), first);
    return x;
}

// Expected output at stream position i for a delay of d: silence until the first sample arrives,
// then x[i - d]. The ramps used with it contain no 0, so silence cannot pass for a sample.
float delayed (const std::vector<float>& x, int i, int d)
{
    return i >= d ? x[static_cast<size_t> (i - d)] : 0.0f;
}

struct DelayCase
{
    int block;
    int delay;
    bool inPlace;
};

// GoogleTest finds this by argument-dependent lookup, so it has to sit in the namespace of
// DelayCase. Without it a failing case would be listed as raw bytes.
void PrintTo (const DelayCase& c, std::ostream* os)
{
    *os << "block " << c.block << ", delay " << c.delay << (c.inPlace ? ", in place" : "");
}

class LatencyLineDelays : public ::testing::TestWithParam<DelayCase>
{
};

TEST_P (LatencyLineDelays, OutputIsTheInputExactlyDelayedAcrossBlocks)
{
    const auto c = GetParam();
    const int total = 5000;
    const auto left = numbered (total, 1.0f);
    const auto right = numbered (total, -100000.0f);
    std::vector<float> outLeft (total), outRight (total);

    LatencyLine line;
    // This equals the longest delay in the case list, so the shortfall() check at the end also
    // shows that a delay of the full capacity is served uncut.
    line.prepare (1024);
    for (int offset = 0; offset < total; offset += c.block)
    {
        const int n = std::min (c.block, total - offset);
        if (c.inPlace)
        {
            // Puts the input where process() will write. With block 1000 and delay 1, output i
            // needs input i - 1, whose place in the buffer is itself overwritten by an output.
            std::copy (left.begin() + offset, left.begin() + offset + n, outLeft.begin() + offset);
            std::copy (right.begin() + offset, right.begin() + offset + n, outRight.begin() + offset);
            float* io[] = { outLeft.data() + offset, outRight.data() + offset };
            line.process (io, io, 2, n, c.delay);
        }
        else
        {
            const float* in[] = { left.data() + offset, right.data() + offset };
            float* out[] = { outLeft.data() + offset, outRight.data() + offset };
            line.process (in, out, 2, n, c.delay);
        }
    }
    for (int i = 0; i < total; ++i)
    {
        ASSERT_EQ (outLeft[static_cast<size_t> (i)], delayed (left, i, c.delay)) << "sample " << i;
        ASSERT_EQ (outRight[static_cast<size_t> (i)], delayed (right, i, c.delay)) << "sample " << i;
    }
    EXPECT_FALSE (line.shortfall());
}

INSTANTIATE_TEST_SUITE_P (BlocksAndDelays, LatencyLineDelays,
                          ::testing::Values (DelayCase { 1, 63, false }, DelayCase { 64, 63, true },
                                             DelayCase { 1000, 63, false }, DelayCase { 1, 1024, true },
                                             DelayCase { 64, 1000, false }, DelayCase { 1000, 1000, true },
                                             DelayCase { 17, 0, false }, DelayCase { 1000, 1, true },
                                             DelayCase { 10, 63, true }));

TEST (LatencyLine, ZeroDelayStillRecordsTheHistory)
{
    LatencyLine line;
    line.prepare (100);
    auto x = numbered (50);
    float* io[] = { x.data() };
    line.process (io, io, 1, 50, 0);
    EXPECT_EQ (x, numbered (50));

    // A later delay of 20 reads the real past.
    std::vector<float> y (10, 0.0f);
    float* out[] = { y.data() };
    // Sample j of this call is stream position 50 + j; 20 earlier lies index 30 + j, which holds
    // 31 + j.
    line.process (out, out, 1, 10, 20);
    for (int j = 0; j < 10; ++j)
        EXPECT_EQ (y[static_cast<size_t> (j)], 31.0f + j);
}

TEST (LatencyLine, TooLongADelayIsCutToTheCapacityAndFlagged)
{
    LatencyLine line;
    line.prepare (63);
    const auto x = numbered (200);
    std::vector<float> y (200);
    const float* in[] = { x.data() };
    float* out[] = { y.data() };
    // A single call longer than the capacity, asking for 100 and getting 63: the first input
    // sample comes out at index 63.
    line.process (in, out, 1, 200, 100);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ (y[static_cast<size_t> (i)], delayed (x, i, 63));
    EXPECT_TRUE (line.shortfall());

    EXPECT_FALSE (line.shortfallReported());
    line.markShortfallReported();
    line.prepare (63);
    EXPECT_FALSE (line.shortfall());
    EXPECT_TRUE (line.shortfallReported()); // reported once in the life of the line
}

TEST (LatencyLine, UncoveredAndSilentChannelsStayAligned)
{
    LatencyLine line;
    line.prepare (64);
    auto a = numbered (32);
    auto b = numbered (32, 500.0f);
    float* both[] = { a.data(), b.data() };
    line.process (both, both, 2, 32, 0);

    // One channel only: channel 1's history advances with silence.
    auto c = numbered (16, 900.0f);
    float* one[] = { c.data() };
    line.process (one, one, 1, 16, 0);

    std::vector<float> d (16, 0.0f), e (16, 0.0f);
    const float* in[] = { nullptr, nullptr }; // silent input channels
    float* out[] = { d.data(), e.data() };
    // The line has taken 32 + 16 samples, so this call covers positions 48 to 63 and reads 24 to
    // 39: first the last eight of a and b, then the start of c on channel 0 and, on channel 1, the
    // silence recorded beside it.
    line.process (in, out, 2, 16, 24);
    for (int j = 0; j < 8; ++j)
    {
        EXPECT_EQ (d[static_cast<size_t> (j)], a[static_cast<size_t> (24 + j)]);
        EXPECT_EQ (e[static_cast<size_t> (j)], b[static_cast<size_t> (24 + j)]);
        EXPECT_EQ (d[static_cast<size_t> (8 + j)], c[static_cast<size_t> (j)]);
        EXPECT_EQ (e[static_cast<size_t> (8 + j)], 0.0f);
    }

    // Null output: the history advances, nothing is written.
    line.process (in, nullptr, 2, 64, 10);
    std::vector<float> f (4, 7.0f);
    float* fo[] = { f.data() };
    line.process (fo, fo, 1, 4, 4);
    EXPECT_EQ (f, std::vector<float> (4, 0.0f));
}

TEST (LatencyLine, ChannelsBeyondTwoAreCopied)
{
    LatencyLine line;
    line.prepare (8);
    const auto x = numbered (16);
    std::vector<float> y0 (16), y1 (16), y2 (16);
    const float* in[] = { x.data(), x.data(), x.data() };
    float* out[] = { y0.data(), y1.data(), y2.data() };
    line.process (in, out, 3, 16, 4);
    EXPECT_EQ (y2, x);
    EXPECT_EQ (y1[4], x[0]);
}

TEST (LatencyLine, GrowthContinuesTheDelayedStreamWithoutAGap)
{
    LatencyLine line;
    line.prepare (63);
    const int total = 20000;
    const auto x = numbered (total);
    std::vector<float> y (total);
    int offset = 0;
    // Feeds the next n samples and moves offset on, so successive calls form one stream. Channel 1
    // has an input but a null output, which process() has to accept.
    auto run = [&] (int n, int delay) {
        const float* in[] = { x.data() + offset, x.data() + offset };
        float* out[] = { y.data() + offset, nullptr };
        line.process (in, out, 2, n, delay);
        offset += n;
    };

    for (int i = 0; i < 10; ++i)
        run (100, 63);
    line.reserve (4096);
    EXPECT_EQ (line.pendingCapacity(), 4096);
    EXPECT_EQ (line.capacity(), 63);
    line.reserve (8192); // refused while a growth is pending
    // The first process() after reserve() switches to the new capacity. Its first 63 outputs,
    // positions 1000 to 1062, are samples from before the switch, so the old history has to be
    // carried over.
    run (100, 63);
    EXPECT_EQ (line.capacity(), 4096);
    EXPECT_EQ (line.pendingCapacity(), 0);
    for (int i = 0; i < 49; ++i)
        run (100, 63);
    for (int i = 0; i < total / 100 - 60; ++i)
        run (100, 3000);

    for (int i = 0; i < 6000; ++i)
        ASSERT_EQ (y[static_cast<size_t> (i)], delayed (x, i, 63)) << i;
    // The switch to 3000 is a jump by nature; after it the stream is exact again.
    for (int i = 6000 + 3000; i < total; ++i)
        ASSERT_EQ (y[static_cast<size_t> (i)], delayed (x, i, 3000)) << i;
    EXPECT_FALSE (line.shortfall());
}

TEST (LatencyLine, ProcessAndAdoptingAGrowthAllocateNothing)
{
    LatencyLine line;
    line.prepare (512);
    line.reserve (4096);
    auto x = numbered (1000);
    float* io[] = { x.data(), x.data() };
    // Setup is finished before the counter exists, so what it sees is process(). The capacity
    // checked at the end proves that the growth was taken up during the counted calls.
    tonewell::test::AllocationCounter counter;
    for (int i = 0; i < 8; ++i)
        line.process (io, io, 2, 1000, 3000);
    EXPECT_EQ (counter.allocations(), 0u);
    EXPECT_EQ (line.capacity(), 4096);
}
} // namespace
