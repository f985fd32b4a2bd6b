/*
 * Plays impulses through an IrConvolver's engine and compares what comes out with the response
 * that was loaded. The order matters throughout: prepare sets up the engine, load stages a
 * response or leaves it pending, and processing blocks takes a staged response up and fades it in.
 * Until that has run, a newer response waits for commitPending, so the tests push silence through
 * before they measure or commit.
 */
#include "cabinet/IrConvolver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

using tonewell::IrConvolver;
using tonewell::dsp::PartitionedConvolver;

namespace
{
constexpr int block = 256;

// The fixed seed makes runs repeat, and different seeds tell responses apart. The envelope falls
// from 1 to about e^-4, 0.018, so the end of the response is still well above the 1e-5 tolerance
// and a lost tail is noticed.
std::vector<float> decayingNoise (int length, unsigned seed)
{
    std::mt19937 rng (seed);
    std::normal_distribution<float> d (0.0f, 0.3f);
    std::vector<float> ir ((size_t) length);
    for (int i = 0; i < length; ++i)
        ir[(size_t) i] = d (rng) * std::exp (-4.0f * (float) i / (float) length);
    return ir;
}

// Runs the holder's convolver over `input` (channel 0 in, channel 0 out) in pieces.
std::vector<float> play (IrConvolver& holder, const std::vector<float>& input)
{
    // The last block is filled up with zeros, so the output is a whole number of blocks: 100
    // samples in give 256 out. Input and output are the same buffers.
    std::vector<float> out;
    std::vector<float> left (block), right (block);
    for (size_t at = 0; at < input.size(); at += block)
    {
        for (int i = 0; i < block; ++i)
            left[(size_t) i] = right[(size_t) i] = at + (size_t) i < input.size() ? input[at + (size_t) i] : 0.0f;
        float* io[] = { left.data(), right.data() };
        holder.engine.process (io, io, block);
        out.insert (out.end(), left.begin(), left.end());
    }
    return out;
}

std::vector<float> impulseResponse (IrConvolver& holder, int length)
{
    play (holder, std::vector<float> (8192, 0.0f)); // let any switch finish
    std::vector<float> impulse ((size_t) length, 0.0f);
    impulse[0] = 1.0f;
    return play (holder, impulse);
}
} // namespace

TEST (IrConvolver, LoadsAResponseAtItsRateAndTheConvolverPlaysIt)
{
    IrConvolver holder;
    ASSERT_TRUE (holder.prepare (48000.0, 2, block, 5.0));
    EXPECT_FALSE (holder.normalise); // prepared holders keep the gain they are given
    // 2400 samples are 50 ms at 48 kHz, so the 8192 or 4096 samples of silence played in these
    // tests are enough for a switch to finish.
    EXPECT_EQ (holder.engine.crossfadeSamples(), 2400);

    const auto ir = decayingNoise (6000, 1);
    holder.load (ir.data(), (int) ir.size(), 48000.0);
    EXPECT_FALSE (holder.pending);
    EXPECT_EQ (holder.irChannelCount, 1);
    EXPECT_EQ (holder.irLength, 6000);
    EXPECT_EQ (holder.engine.switchState.load(), PartitionedConvolver::switchStaged);

    // The match at equal indexes also shows that the engine adds no delay.
    const auto out = impulseResponse (holder, 8192);
    for (size_t i = 0; i < ir.size(); ++i)
        ASSERT_NEAR (out[i], ir[i], 1e-5f) << i;
}

// The response is one channel: the two sides read one set of spectra, and the samples
// are let go once staged. Both sides still play it.
TEST (IrConvolver, AOneChannelResponseIsHeldOnceAndBothSidesPlayIt)
{
    IrConvolver holder;
    ASSERT_TRUE (holder.prepare (48000.0, 2, block, 5.0));
    const auto ir = decayingNoise (9000, 4);
    holder.load (ir.data(), (int) ir.size(), 48000.0);
    EXPECT_TRUE (holder.engine.stagedPathsShared());
    EXPECT_TRUE (holder.irChannels.empty());

    play (holder, std::vector<float> (8192, 0.0f));
    EXPECT_TRUE (holder.engine.activePathsShared());
    std::vector<float> left (block, 0.0f), right (block, 0.0f);
    left[0] = 1.0f;
    // One sample later and half as loud as the left, so swapped sides or a copy of one on both
    // would show.
    right[1] = 0.5f;
    std::vector<float> heardLeft, heardRight;
    for (int b = 0; b * block < 10240; ++b)
    {
        float* io[] = { left.data(), right.data() };
        holder.engine.process (io, io, block);
        heardLeft.insert (heardLeft.end(), left.begin(), left.end());
        heardRight.insert (heardRight.end(), right.begin(), right.end());
        // The engine wrote its output into these buffers; left as they are, they would be played
        // back in as input.
        std::fill (left.begin(), left.end(), 0.0f);
        std::fill (right.begin(), right.end(), 0.0f);
    }
    for (size_t i = 0; i < ir.size(); ++i)
    {
        ASSERT_NEAR (heardLeft[i], ir[i], 1e-5f) << i;
        ASSERT_NEAR (heardRight[i + 1], 0.5f * ir[i], 1e-5f) << i;
    }
}

TEST (IrConvolver, WaitsWhileASwitchRunsAndCommitsOnlyTheNewestResponse)
{
    IrConvolver holder;
    ASSERT_TRUE (holder.prepare (48000.0, 1, block, 5.0));
    const auto first = decayingNoise (3000, 2);
    const auto second = decayingNoise (3000, 3);
    const auto third = decayingNoise (3000, 4);

    holder.load (first.data(), 3000, 48000.0);
    ASSERT_FALSE (holder.pending);
    holder.load (second.data(), 3000, 48000.0); // the first has not been taken up yet
    holder.load (third.data(), 3000, 48000.0);
    EXPECT_TRUE (holder.pending);
    // The third has replaced the second while it waited, and the first still occupies the engine,
    // so nothing can be committed yet.
    EXPECT_FALSE (holder.commitPending());

    play (holder, std::vector<float> (4096, 0.0f)); // the first switch completes
    EXPECT_TRUE (holder.commitPending());
    EXPECT_FALSE (holder.pending);
    EXPECT_TRUE (holder.commitPending()); // nothing pending: true at once

    const auto out = impulseResponse (holder, 4096);
    for (size_t i = 0; i < third.size(); ++i)
        ASSERT_NEAR (out[i], third[i], 1e-5f) << i;
}

TEST (IrConvolver, ConvertsAResponseFromAnotherRateKeepingItsLengthInTime)
{
    IrConvolver holder;
    ASSERT_TRUE (holder.prepare (48000.0, 1, block, 5.0));
    // A click at 10 ms of a 44.1 kHz response lands at 10 ms of the 48 kHz one.
    std::vector<float> ir (4410, 0.0f);
    ir[441] = 1.0f;
    holder.load (ir.data(), (int) ir.size(), 44100.0);
    // 4410 x 48000 / 44100 = 4800, and the click moves from sample 441 to 480.
    EXPECT_EQ (holder.irLength, 4800);

    const auto out = impulseResponse (holder, 8192);
    size_t peak = 0;
    for (size_t i = 0; i < out.size(); ++i)
        if (std::fabs (out[i]) > std::fabs (out[peak]))
            peak = i;
    EXPECT_NEAR ((double) peak, 480.0, 1.0);
    // Scaled by 44100 / 48000: the response keeps its level, not its tap sum.
    double sum = 0.0;
    for (float s : out)
        sum += s;
    // Resampling alone would raise the tap sum to 48000 / 44100, about 1.088; the factor of 0.919
    // brings it back to 1.
    EXPECT_NEAR (sum, 1.0, 1e-3);
}

TEST (IrConvolver, UnpreparedHolderKeepsTheResponsePendingAndBadRatesUnprepare)
{
    IrConvolver holder;
    EXPECT_TRUE (holder.normalise);
    const auto ir = decayingNoise (100, 5);
    holder.load (ir.data(), 100, 48000.0);
    EXPECT_TRUE (holder.pending);
    EXPECT_FALSE (holder.commitPending());

    // A null pointer or a zero length is turned away, and the stored response stays.
    holder.load (nullptr, 100, 48000.0);
    holder.load (ir.data(), 0, 48000.0);
    EXPECT_EQ (holder.irLength, 100); // nothing replaced

    ASSERT_TRUE (holder.prepare (48000.0, 2, block, 5.0));
    EXPECT_FALSE (holder.pending); // a prepare drops what waited for the old convolver
    // A failed prepare also undoes the earlier good one: holder and engine are both left not
    // ready.
    EXPECT_FALSE (holder.prepare (0.0, 2, block, 5.0));
    EXPECT_FALSE (holder.ready);
    EXPECT_FALSE (holder.engine.ready);
    EXPECT_FALSE (holder.prepare (3000001.0, 2, block, 5.0));
}

TEST (IrConvolver, ResponsesLongerThanTheCapacityAreCutAtItsCoverage)
{
    IrConvolver holder;
    ASSERT_TRUE (holder.prepare (8000.0, 1, block, 1.0)); // 8000 samples
    std::vector<float> ir (20000, 0.0f);
    ir[100] = 1.0f;
    ir[15000] = 1.0f; // beyond the capacity's coverage
    holder.load (ir.data(), (int) ir.size(), 8000.0);
    ASSERT_FALSE (holder.pending);

    const auto out = impulseResponse (holder, 20480);
    EXPECT_NEAR (out[100], 1.0f, 1e-5f);
    // Starts at 10240, not 8000, as the coverage may run past the length asked for; the click at
    // 15000 lies beyond both.
    for (size_t i = 10240; i < out.size(); ++i)
        ASSERT_NEAR (out[i], 0.0f, 1e-6f) << i;
}
