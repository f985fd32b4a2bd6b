/*
 * Feeds hand-made signals through five small audio stages and compares the results with values
 * that can be worked out on paper. Constant buffers turn the output into a readout of the gain,
 * ramps number the samples so that a delay shows as an offset, and sines drive the level follower.
 * Gains and histories carry over between calls, so the order of calls within a test matters.
 */
#include "chain/DryRing.h"
#include "chain/InputCeiling.h"
#include "chain/InputMix.h"
#include "chain/InputTrim.h"
#include "chain/LitWatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace tonewell::dsp;

TEST (InputMix, BothInputsAverageAfterTwentyMillisecondsWithoutAJump)
{
    InputMix mix;
    mix.prepare (48000.0, 0);

    // Each gain moves 1/960 per sample (20 ms for a full swing at 48 kHz), so "Left" to
    // "L+R" glides for 480 samples.
    float last = 0.0f;
    for (int piece = 0; piece < 3; ++piece)
    {
        // With the right side silent and the left at 1.0, each output sample equals the left gain.
        // The buffers are new for each piece because mix() writes into the left one.
        std::vector<float> l (480, 1.0f), r (480, 0.0f);
        ASSERT_TRUE (mix.mix (l.data(), r.data(), 480, 2));
        last = l.back();
        // Sample 0 has already taken one step, so index 239 has taken 240: 1 - 240/960 = 0.75. The
        // value checked after the loop, 960 samples past the end of the glide, shows that it stops
        // at 0.5.
        if (piece == 0)
        {
            EXPECT_NEAR (l[239], 1.0f - 240.0f / 960.0f, 1e-4f);
        }
    }
    EXPECT_FLOAT_EQ (last, 0.5f);
    EXPECT_FLOAT_EQ (mix.current().left, 0.5f);
    EXPECT_FLOAT_EQ (mix.current().right, 0.5f);
}

TEST (InputMix, LeftChoiceLeavesTheBufferAlone)
{
    InputMix mix;
    mix.prepare (48000.0, 0);
    std::vector<float> l (64, 0.25f), r (64, 0.75f);
    EXPECT_FALSE (mix.mix (l.data(), r.data(), 64, 0));
    EXPECT_EQ (l[10], 0.25f);

    mix.snapTo (1);
    EXPECT_EQ (mix.current().right, 1.0f);
    EXPECT_EQ (InputMix::targetsFor (7).left, 1.0f); // anything else counts as "Left"
}

TEST (InputTrim, RampsAcrossThePieceAndMutesExactly)
{
    // At -100 dB the gain is a true zero, where the plain formula would give 10^-5. Just above,
    // the formula holds: 10^(-99.9/20) = 10^-4.995.
    EXPECT_EQ (InputTrim::gainFor (-100.0f), 0.0f);
    EXPECT_NEAR (InputTrim::gainFor (-99.9f), std::pow (10.0f, -4.995f), 1e-9f);
    EXPECT_NEAR (InputTrim::gainFor (6.0f), 1.9953f, 1e-4f);

    InputTrim trim;
    std::vector<float> l (100, 1.0f), r (100, 1.0f);
    float* ch[] = { l.data(), r.data() };
    // A fresh trim starts at gain 1, and sample i of n gets start + (target - start) * i / n: 1.0
    // at 0, 0.5 at 50, 0.01 at 99. The target itself is due at the first sample of the next piece.
    trim.process (ch, 2, 100, 0.0f, false);
    EXPECT_FLOAT_EQ (l[0], 1.0f);
    EXPECT_FLOAT_EQ (l[50], 0.5f);
    EXPECT_NEAR (r[99], 0.01f, 1e-6f);

    // A buffer flagged clear is not touched, but the next piece ramps from the new gain.
    std::vector<float> quiet (100, 1.0f);
    float* q[] = { quiet.data() };
    trim.process (q, 1, 100, 1.0f, true);
    EXPECT_EQ (quiet[50], 1.0f);
    EXPECT_EQ (trim.gain(), 1.0f);

    // Unity stays bit-exact.
    std::vector<float> x { 0.123456f, -0.987654f };
    float* xp[] = { x.data() };
    // The flagged piece left the gain at 1.0, so start and target are equal here; a ramp from 0
    // would scale the samples.
    trim.process (xp, 1, 2, 1.0f, false);
    EXPECT_EQ (x[0], 0.123456f);
}

TEST (DryRing, DelaysByTheReportedLatency)
{
    for (int latency : { 0, 63, 100 })
    {
        DryRing ring;
        ring.prepare (48000.0, 64);
        EXPECT_EQ (ring.length(), 24000 + 64);

        std::vector<float> in (64), out;
        for (int piece = 0; piece < 4; ++piece)
        {
            for (int i = 0; i < 64; ++i)
                in[static_cast<size_t> (i)] = static_cast<float> (piece * 64 + i + 1);
            const float* ch[] = { in.data() };
            // The input counts on from 1 across pieces, so a 0 in the output means the time before
            // the first sample. With latency 100, longer than a piece, the 1 appears at index 36
            // of the second piece.
            ring.process (ch, 1, 64, latency);
            out.insert (out.end(), ring.output (0), ring.output (0) + 64);
        }
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (out[static_cast<size_t> (i)], i >= latency ? static_cast<float> (i - latency + 1) : 0.0f) << latency << " " << i;
    }
}

TEST (LitWatch, RisesOnAPickAttackAndRestsOnSteadyTone)
{
    LitWatch watch;
    watch.prepare (48000.0);
    std::vector<float> quiet (48000), attack (4800);
    for (size_t i = 0; i < quiet.size(); ++i)
        quiet[i] = 0.01f * std::sin (0.7f * static_cast<float> (i));
    watch.process (quiet.data(), 48000); // let both followers settle
    // A steady tone must keep the value below 1.5. The attack is 80 times louder (0.8 against
    // 0.01) and has to lift it above 10 within 100 ms.
    EXPECT_LT (watch.process (quiet.data(), 24000), 1.5f);
    for (size_t i = 0; i < attack.size(); ++i)
        attack[i] = 0.8f * std::sin (0.7f * static_cast<float> (i));
    EXPECT_GT (watch.process (attack.data(), 4800), 10.0f);
    EXPECT_EQ (watch.process (attack.data(), 0), 1.0f);
}

// Beyond +36 dBFS, NaN and ±Inf a sample is broken and becomes silence; up to the ceiling,
// however loud, it passes untouched, and so does every other sample of its channel.
TEST (InputCeiling, BrokenSamplesBecomeSilenceAndRealOnesPass)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float ceiling = InputCeiling::ceiling;
    struct Case
    {
        float sample;
        bool broken;
    };
    // The ceiling itself passes and the next float above it is broken, so the limit is inclusive.
    // 1.0e-40 is denormal and must not be flushed to zero.
    const Case cases[] = { { 0.0f, false }, { -0.0f, false }, { 1.0f, false }, { 31.6f, false }, { -31.6f, false },
                           { ceiling, false }, { -ceiling, false }, { 1.0e-40f, false }, { std::nextafter (ceiling, inf), true },
                           { -64.0f, true }, { 1.0e10f, true }, { -1.0e10f, true }, { std::numeric_limits<float>::max(), true },
                           { inf, true }, { -inf, true }, { nan, true }, { -nan, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.sample);
        std::vector<float> left (37, 0.25f), right (37, -0.5f);
        left[17] = c.sample;
        float* channels[] = { left.data(), nullptr, right.data() };
        EXPECT_EQ (InputCeiling::exceeded (left.data(), 37), c.broken);
        EXPECT_EQ (InputCeiling::repair (channels, 3, 37), c.broken ? 1 : 0);
        if (c.broken)
        {
            EXPECT_EQ (left[17], 0.0f);
        }
        else
        {
            // Compared as bytes because 0.0 == -0.0 holds, and a lost sign would go unnoticed.
            EXPECT_EQ (std::memcmp (&left[17], &c.sample, sizeof (float)), 0) << "passes bit for bit";
        }
        for (int i = 0; i < 37; ++i)
        {
            if (i != 17)
            {
                EXPECT_EQ (left[(size_t) i], 0.25f);
            }
            EXPECT_EQ (right[(size_t) i], -0.5f);
        }
    }
}
