#include "chain/CabConvolver.h"

#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using tonewell::dsp::CabConvolver;
using tonewell::dsp::PartitionedConvolver;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 256;

std::vector<float> decayingNoise (int length, unsigned seed)
{
    std::mt19937 rng (seed);
    std::normal_distribution<float> d (0.0f, 0.3f);
    std::vector<float> ir ((size_t) length);
    for (int i = 0; i < length; ++i)
        ir[(size_t) i] = d (rng) * std::exp (-4.0f * (float) i / (float) length);
    return ir;
}

// A cabinet as the processor sets it up: 5 s of capacity, 50 ms crossfade.
struct Cabinet
{
    explicit Cabinet (int channels)
    {
        engine.prepare ((int) std::ceil (5.0 * rate), (int) std::lround (0.05 * rate), channels);
        cab.prepare (rate, channels, block);
    }

    void load (const std::vector<float>& ir)
    {
        const float* channels[] = { ir.data() };
        ASSERT_TRUE (engine.stage (channels, 1, (int) ir.size()));
        cab.irSeconds = (float) ir.size() / (float) rate;
        cab.irHandedOver = true;
    }

    // Runs `blocks` pieces of the given input through the heard cabinet, collecting channel 0.
    std::vector<float> run (const std::vector<float>& input, int channels = 2)
    {
        std::vector<float> out;
        std::vector<float> left (block), right (block);
        for (size_t at = 0; at < input.size(); at += block)
        {
            for (int i = 0; i < block; ++i)
                left[(size_t) i] = right[(size_t) i] = at + (size_t) i < input.size() ? input[at + (size_t) i] : 0.0f;
            float* io[] = { left.data(), right.data() };
            cab.process (io, channels, block);
            out.insert (out.end(), left.begin(), left.end());
        }
        return out;
    }

    PartitionedConvolver engine;
    CabConvolver cab { engine };
};
} // namespace

TEST (CabConvolver, HeardCabinetConvolvesInPlaceAndStaysSilentWithoutAResponse)
{
    Cabinet silent (2);
    std::vector<float> input (4 * block, 0.5f);
    for (float s : silent.run (input))
        ASSERT_EQ (s, 0.0f);

    Cabinet c (2);
    const auto ir = decayingNoise (3000, 1);
    c.load (ir);
    c.run (std::vector<float> (4096, 0.0f)); // past the 50 ms fade-in from silence

    std::vector<float> impulse (8192, 0.0f);
    impulse[0] = 1.0f;
    const auto out = c.run (impulse);
    for (size_t i = 0; i < ir.size(); ++i)
        ASSERT_NEAR (out[i], ir[i], 1e-5f) << i;
    for (size_t i = ir.size(); i < out.size(); ++i)
        ASSERT_NEAR (out[i], 0.0f, 1e-6f) << i;
}

TEST (CabConvolver, MonoPieceOnATwoChannelConvolverUsesSilenceForTheSecondPath)
{
    Cabinet c (2);
    const auto ir = decayingNoise (500, 2);
    c.load (ir);
    c.run (std::vector<float> (4096, 0.0f), 1);

    std::vector<float> impulse (1024, 0.0f);
    impulse[3] = 1.0f;
    const auto out = c.run (impulse, 1);
    for (size_t i = 0; i < ir.size(); ++i)
        ASSERT_NEAR (out[i + 3], ir[i], 1e-5f);
}

TEST (CabConvolver, NonFiniteInputIsSilencedBeforeTheConvolver)
{
    Cabinet c (1);
    const auto ir = decayingNoise (1000, 3);
    c.load (ir);
    c.run (std::vector<float> (4096, 0.0f), 1);

    std::vector<float> input (4096, 0.0f);
    input[10] = std::numeric_limits<float>::quiet_NaN();
    input[20] = std::numeric_limits<float>::infinity();
    input[30] = 1.0f;
    const auto out = c.run (input, 1);
    EXPECT_EQ (c.cab.samplesMuted(), 0);
    for (size_t i = 0; i < out.size(); ++i)
    {
        const float expected = i >= 30 && i - 30 < ir.size() ? ir[i - 30] : 0.0f;
        ASSERT_NEAR (out[i], expected, 1e-5f) << i;
    }
}

TEST (CabConvolver, OverflowingOutputMutesForTheResponseAndABlockThenPlaysCleanAgain)
{
    Cabinet c (1);
    const auto ir = decayingNoise (2000, 4);
    c.load (ir);
    c.run (std::vector<float> (4096, 0.0f), 1);

    // Finite input so large that the convolution overflows.
    const auto out = c.run (std::vector<float> (block, 3.0e38f), 1);
    for (float s : out)
        ASSERT_EQ (s, 0.0f);
    const int muted = 2000 + block + 1 - block; // the overflowing piece already flushed one block
    EXPECT_EQ (c.cab.samplesMuted(), muted);

    // While muted the cabinet is silent whatever comes in. Overflowed transform blocks can
    // still surface once the first mute ends; the cabinet then mutes again, so nothing but
    // silence comes out until the old input has left every transform window.
    std::vector<float> input (24 * block, 0.25f);
    std::fill (input.begin() + 8 * block, input.end(), 0.0f);
    input[20 * block] = 1.0f;
    const auto after = c.run (input, 1);
    EXPECT_LE (c.cab.samplesMuted(), 0);
    for (int i = 0; i < 20 * block; ++i)
        ASSERT_TRUE (after[(size_t) i] == 0.0f || std::fabs (after[(size_t) i]) < 1e-6f) << i;
    for (int i = 0; i < 4 * block; ++i)
        ASSERT_NEAR (after[(size_t) (20 * block + i)], i < (int) ir.size() ? ir[(size_t) i] : 0.0f, 1e-5f) << i;
}

TEST (CabConvolver, SwitchedOffCabinetFlushesFiveSecondsPlusABlockThenIdles)
{
    Cabinet c (2);
    c.load (decayingNoise (1000, 5));
    c.run (std::vector<float> (2048, 0.2f));
    EXPECT_FALSE (c.cab.isIdle());

    // A response handed over meanwhile would lengthen the flush; this is the plain switch-off.
    c.cab.irHandedOver = false;
    int fed = 0;
    while (! c.cab.isIdle())
    {
        c.cab.flush (block);
        fed += block;
        ASSERT_LT (fed, 300000);
    }
    // 5 s + 4097 = 244,097 samples, rounded up to whole pieces.
    EXPECT_EQ (fed, (244097 + block - 1) / block * block);

    // Idle costs nothing and does nothing until a new response is handed over.
    c.cab.flush (block);
    EXPECT_TRUE (c.cab.isIdle());
    c.load (decayingNoise (4000, 6));
    c.cab.flush (block);
    EXPECT_FALSE (c.cab.isIdle());
    EXPECT_FALSE (c.cab.irHandedOver.load());
    // Wake length: work buffer + the convolver's tail + 1, less the piece just flushed.
    EXPECT_EQ (c.cab.samplesToFlush(), block + (int) c.engine.tailSamples() + 1 - block);
}

TEST (CabConvolver, FlushedHistoryDoesNotSoundWhenTheCabinetReturns)
{
    Cabinet c (1);
    c.load (decayingNoise (4000, 7));
    c.run (std::vector<float> (4096, 0.0f), 1);
    c.run (std::vector<float> (2048, 0.8f), 1); // history full of signal

    for (int i = 0; i < 40; ++i)
        c.cab.flush (block); // 10,240 samples of silence, more than the response

    for (float s : c.run (std::vector<float> (2048, 0.0f), 1))
        ASSERT_NEAR (s, 0.0f, 1e-6f);
}

TEST (CabConvolver, FlushSilenceLongerThanTheWorkBuffersDoesNothing)
{
    Cabinet c (1);
    c.load (decayingNoise (1000, 8));
    const int before = c.engine.switchState.load();
    c.cab.flushSilence (block + 1);
    EXPECT_EQ (c.engine.switchState.load(), before); // the staged switch was not begun
    c.cab.flushSilence (block);
    EXPECT_NE (c.engine.switchState.load(), before);
}

TEST (CabConvolver, RunsWithoutAllocating)
{
    Cabinet c (2);
    c.load (decayingNoise (48000, 9));
    std::vector<float> left (block, 0.1f), right (block, -0.1f);
    float* io[] = { left.data(), right.data() };

    tonewell::test::AllocationCounter counter;
    for (int i = 0; i < 64; ++i)
        c.cab.process (io, 2, block);
    for (int i = 0; i < 64; ++i)
        c.cab.flush (block);
    if (tonewell::test::AllocationCounter::isActive())
    {
        EXPECT_EQ (counter.allocations(), 0u);
    }
}
