// The convolver spreads a level's block-end work over the two host blocks that meet at
// the block end (forward transforms when the input block is complete, products and the
// inverse transform when its first output sample is due). That must not change a single
// output bit: these runs hold it against the schedule that did everything at once.
#include "chain/PartitionedConvolver.h"
#include "chain/RealFft.h"
#include "reference/ReferenceConvolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using tonewell::dsp::PartitionedConvolver;
using tonewell::test::ReferenceConvolver;

namespace
{
using Signal = std::vector<float>;

Signal noise (int length, unsigned seed, float scale)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-scale, scale);
    Signal x ((size_t) length);
    for (auto& v : x)
        v = dist (rng);
    return x;
}

struct Case
{
    const char* name;
    int capacity;
    int channels;
    int irChannels;
    std::vector<int> irLengths; // staged in turn over the run
    int crossfade;
};

struct Blocks
{
    std::vector<int> sizes;
    bool inPlace;
};

// One run of either engine: the same IR changes at the same block starts.
template <typename Convolver>
std::vector<Signal> play (const Case& c, const Blocks& blocks, const std::vector<Signal>& input,
                          std::vector<bool>& staged)
{
    Convolver conv;
    EXPECT_TRUE (conv.prepare (c.capacity, c.crossfade, c.channels));
    const int total = (int) input[0].size();
    std::vector<std::vector<Signal>> irs;
    for (size_t k = 0; k < c.irLengths.size(); ++k)
    {
        irs.emplace_back();
        for (int ch = 0; ch < c.irChannels; ++ch)
            irs.back().push_back (noise (c.irLengths[k], 100u + 7u * (unsigned) k + (unsigned) ch, 0.3f));
    }

    std::vector<Signal> output = blocks.inPlace ? input : std::vector<Signal> (input.size(), Signal ((size_t) total));
    size_t nextIr = 0;
    size_t b = 0;
    for (int start = 0; start < total;)
    {
        // IR changes spread over the run: the first one into silence (fresh), the later
        // ones over running history (catch-up when the background level is in use), and
        // every other one while the previous switch may still be running.
        if (nextIr < irs.size() && start >= (int) ((int64_t) total * (int64_t) nextIr / (int64_t) (irs.size() + 1)))
        {
            std::vector<const float*> ir;
            for (const auto& ch : irs[nextIr])
                ir.push_back (ch.data());
            staged.push_back (conv.stage (ir.data(), c.irChannels, c.irLengths[nextIr]));
            ++nextIr;
        }
        const int n = std::min (blocks.sizes[b++ % blocks.sizes.size()], total - start);
        const float* in[2] {};
        float* out[2] {};
        for (int ch = 0; ch < c.channels; ++ch)
        {
            out[ch] = output[(size_t) ch].data() + start;
            in[ch] = blocks.inPlace ? out[ch] : input[(size_t) ch].data() + start;
        }
        conv.process (in, out, n);
        start += n;
    }
    return output;
}

int firstDifference (const Signal& a, const Signal& e)
{
    for (size_t i = 0; i < a.size(); ++i)
        if (std::memcmp (&a[i], &e[i], sizeof (float)) != 0)
            return (int) i;
    return -1;
}

std::string describe (const std::vector<int>& sizes)
{
    std::string text;
    for (int s : sizes)
        text += (text.empty() ? "" : ",") + std::to_string (s);
    return text;
}
} // namespace

TEST (ConvolverSchedule, OutputIsBitIdenticalToDoingEveryBlockEndAtOnce)
{
    const Case cases[] {
        // Cabinet size (5 s at 48 kHz): background spreading, catch-up, short and long IRs.
        { "stereo cabinet", 240000, 2, 2, { 4800, 48000, 200000, 700, 120000 }, 2400 },
        { "stereo, one IR channel", 240000, 2, 1, { 48000, 4800, 160000 }, 300 },
        { "mono cabinet", 240000, 1, 1, { 200000, 48000, 150000, 4800 }, 2400 },
        // 5 s at 96 kHz: a last level of 4096-sample partitions.
        { "long stereo cabinet", 480000, 2, 2, { 400000, 4800, 300000 }, 4800 },
        // Device-path size (0.1 s): two levels, no background.
        { "device path", 4800, 2, 2, { 4800, 3000, 129 }, 2400 },
        { "one level of seven partitions", 1000, 1, 1, { 1000, 300 }, 1 },
    };
    const Blocks patterns[] {
        { { 32 }, false },  { { 64 }, false },   { { 256 }, true },  { { 1 }, false },
        { { 100 }, false }, { { 2048 }, false }, { { 4096 }, true },
        { { 1, 17, 64, 255, 3, 512, 31, 4096, 1000, 2, 129 }, false },
        { { 127, 129, 2047, 5 }, true },
    };
    constexpr int total = 36000;

    for (const auto& c : cases)
    {
        std::vector<Signal> input;
        for (int ch = 0; ch < c.channels; ++ch)
            input.push_back (noise (total, 1u + (unsigned) ch, 0.5f));
        for (const auto& blocks : patterns)
        {
            SCOPED_TRACE (std::string (c.name) + ", blocks " + describe (blocks.sizes)
                          + (blocks.inPlace ? ", in place" : ""));
            std::vector<bool> stagedNow, stagedBefore;
            const auto now = play<PartitionedConvolver> (c, blocks, input, stagedNow);
            const auto before = play<ReferenceConvolver> (c, blocks, input, stagedBefore);
            EXPECT_EQ (stagedNow, stagedBefore);
            for (int ch = 0; ch < c.channels; ++ch)
            {
                const auto& a = now[(size_t) ch];
                const auto& e = before[(size_t) ch];
                int first = -1;
                for (int i = 0; i < total && first < 0; ++i)
                    if (std::memcmp (&a[(size_t) i], &e[(size_t) i], sizeof (float)) != 0)
                        first = i;
                EXPECT_EQ (first, -1) << "channel " << ch << " differs from sample " << first
                                      << (first >= 0 ? ": " + std::to_string (a[(size_t) first]) + " against "
                                                           + std::to_string (e[(size_t) first])
                                                     : std::string());
            }
        }
    }
}

// The head and the spectrum products run 16 or 8 samples or bins at a time where the
// processor allows; the plain loops are the reference for every bit.
TEST (ConvolverSchedule, OutputIsBitIdenticalAtEveryVectorWidth)
{
    const Case cases[] {
        { "stereo cabinet", 240000, 2, 2, { 4800, 200000, 700 }, 2400 },
        { "mono cabinet", 240000, 1, 1, { 150000, 48000 }, 2400 },
    };
    const Blocks patterns[] { { { 64 }, false }, { { 1, 17, 64, 255, 3, 512, 31, 4096, 1000, 2, 129 }, true } };
    constexpr int total = 24000;
    struct Restore
    {
        ~Restore() { tonewell::dsp::RealFft::limitVectorLanes (0); }
    } restore;

    for (const auto& c : cases)
    {
        std::vector<Signal> input;
        for (int ch = 0; ch < c.channels; ++ch)
            input.push_back (noise (total, 5u + (unsigned) ch, 0.5f));
        for (const auto& blocks : patterns)
        {
            std::vector<bool> staged;
            tonewell::dsp::RealFft::limitVectorLanes (4);
            const auto plain = play<PartitionedConvolver> (c, blocks, input, staged);
            for (int lanes : { 8, 16 })
            {
                SCOPED_TRACE (std::string (c.name) + ", blocks " + describe (blocks.sizes) + ", "
                              + std::to_string (lanes) + " lanes");
                tonewell::dsp::RealFft::limitVectorLanes (lanes);
                const auto vector = play<PartitionedConvolver> (c, blocks, input, staged);
                for (int ch = 0; ch < c.channels; ++ch)
                    EXPECT_EQ (firstDifference (vector[(size_t) ch], plain[(size_t) ch]), -1) << "channel " << ch;
            }
        }
    }
}
