/*
 * Drives the compressor, its gain curve and its dynamics core with synthetic sines, noise, silence
 * and plucked notes, and compares the output, meter and reported state with values worked out by
 * hand or by a second instance. Most compressor tests build a prepared instance, fill a settings
 * struct and push a buffer through a block loop that overwrites it, so a copy is taken first
 * wherever the dry signal is needed later. An instance keeps its detector, fade and make-up state
 * between calls, and several tests rely on this by running a warm-up buffer before the one they
 * measure. Sample counts and times are tied to the shared 48 kHz rate unless a test prepares its
 * own.
 */
#include "chain/Compressor.h"
#include "chain/DynamicsCore.h"
#include "chain/GainComputer.h"

#include "AllocationCounter.h"
#include "EffectSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using tonewell::dsp::CompGraphFeed;
using tonewell::dsp::Compressor;
using tonewell::dsp::DynamicsCore;
using tonewell::dsp::GainComputer;
namespace sig = tonewell::test;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 256;

// Several tests fill this by position, as in { 0, 2, 1.0, -40.0, 10.0, character }, so the field
// order is part of its use. Reordering the two ints or the doubles would still compile and
// silently change what those tests run.
struct CompSettings
{
    // Attack and release are table indices, not times. For Smooth, attack 0 is 30 ms and 2 is 5
    // ms, release 1 is 80 ms and 2 is 400 ms, and release 0 selects the automatic release.
    int attack = 1;
    int release = 1;
    double amount = 1.0;
    double threshold = -24.0;
    double ratio = 4.0;
    int character = Compressor::smooth;
};

// Start and end gain are both 1 and the ramp length is 0, so the station is fully on for the whole
// block and no station fade mixes into the measurements.
Compressor::OnRamp fullyOn()
{
    return Compressor::OnRamp { 1.0f, 1.0f, 0, false };
}

// Runs x through the compressor in blocks, in place; reports the meter value per block.
std::vector<float> run (Compressor& c, std::vector<float>& x, const CompSettings& s, int blockSize = block)
{
    std::vector<float> meter;
    for (size_t pos = 0; pos < x.size(); pos += static_cast<size_t> (blockSize))
    {
        // The last block is cut to what remains, so any buffer length works. A shorter last block
        // still adds one meter entry.
        const int n = static_cast<int> (std::min (x.size() - pos, static_cast<size_t> (blockSize)));
        c.process (x.data() + pos, n, fullyOn(), s.attack, s.release, s.amount, s.threshold, s.ratio, s.character);
        // The meter is read after the call, so entry b describes the state once block b has been
        // processed. The timing test depends on this.
        meter.push_back (c.gainReductionDb);
    }
    return meter;
}

Compressor prepared (double fs = rate, int maxBlock = block)
{
    Compressor c;
    c.prepare (fs, maxBlock);
    return c;
}
} // namespace

TEST (GainComputer, SoftKneeCurveAtTheDocumentedPoints)
{
    GainComputer g;
    g.thresholdDb = -24.0;
    g.ratio = 4.0;
    g.kneeDb = 8.0;
    g.rangeDb = 60.0;

    struct Case { double level, expected; };
    // The 8 dB knee spans -28 to -20 and the slope above it is 1 - 1/4 = 0.75. At the threshold
    // the knee counts as 1 dB over, giving -0.75. At -20 it is 4 dB over, giving -3, and at -12 it
    // is 12 dB over, giving -9. At 100 the curve would ask for -93, which the range limits to -60.
    for (const Case c : { Case { -40.0, 0.0 }, Case { -28.0, 0.0 }, Case { -24.0, -0.75 },
                          Case { -20.0, -3.0 }, Case { -12.0, -9.0 }, Case { 100.0, -60.0 } })
        EXPECT_NEAR (g.gainDb (c.level), c.expected, 1e-12) << "level " << c.level;

    // A NaN level has to give no gain change, because a NaN gain would spread into every sample it
    // multiplies.
    EXPECT_EQ (g.gainDb (std::nan ("")), 0.0);

    g.mode = GainComputer::downwardExpander;
    EXPECT_NEAR (g.gainDb (-34.0), -30.0, 1e-12); // (4 - 1) * 10 dB below the threshold
    g.mode = GainComputer::upwardCompressor;
    // Upward compression lifts what lies below the threshold: 10 dB under it gives 0.75 * 10 = 7.5
    // dB of boost. The level is outside the knee, so the result is purely linear.
    EXPECT_NEAR (g.gainDb (-34.0), 7.5, 1e-12);
}

TEST (DynamicsCore, SettingsAreSanitisedAsTheDetectorAcceptsThem)
{
    DynamicsCore core;
    // The last argument, 1440 samples or 30 ms at 48 kHz, is the make-up ramp length that the end
    // of this test counts out sample by sample.
    core.prepare (rate, 1, 0, 1440);

    DynamicsCore::Settings s;
    s.thresholdDb = -20.0;
    s.ratio = 3.0;
    // The negative knee and the oversized range are expected to be clamped to 0 and 400 one by
    // one, while the valid threshold passes through unchanged.
    s.kneeDb = -2.0;
    s.rangeDb = 1000.0;
    core.setParameters (s);
    EXPECT_EQ (core.computer().rangeDb, 400.0);
    EXPECT_EQ (core.computer().kneeDb, 0.0);
    EXPECT_EQ (core.computer().thresholdDb, -20.0);

    // One NaN field discards more than itself: the threshold falls back to 0 although -20 was
    // still supplied, and the ratio becomes 1, which is a curve without reduction.
    s.ratio = std::nan ("");
    core.setParameters (s);
    EXPECT_EQ (core.computer().thresholdDb, 0.0);
    EXPECT_EQ (core.computer().ratio, 1.0);

    // Automatic make-up ramps to half the reduction at 0 dB over the ramp length.
    s.ratio = 3.0;
    s.autoMakeup = true;
    core.setParameters (s);
    // With threshold -20, ratio 3 and no knee, a 0 dB input is reduced by 20 * 2/3 = 13.33 dB, so
    // the target is about 6.67 dB.
    const double target = -0.5 * core.gainDb (0.0);
    EXPECT_NEAR (core.makeupTargetDb(), target, 1e-12);
    std::vector<float> silence (1440, 0.0f), trace (1440);
    // The ramp is stopped one sample short and must not have arrived. The single sample after it
    // must land on the target exactly, so a ramp that only sums rounded steps could fail the last
    // check.
    core.process (silence.data(), silence.data(), trace.data(), 1439);
    EXPECT_NE (core.makeupDb(), target);
    core.process (silence.data(), silence.data(), trace.data(), 1);
    EXPECT_EQ (core.makeupDb(), target);
}

TEST (Compressor, AmountZeroLeavesTheSignalUntouched)
{
    auto c = prepared();
    auto x = sig::sine (440.0, 0.9, rate, 4096);
    const auto original = x;
    CompSettings s;
    s.amount = 0.0;
    run (c, x, s);
    // The comparison is exact for each sample, so amount 0 must not even add rounding error.
    EXPECT_EQ (x, original);
    EXPECT_EQ (c.gainReductionDb, 0.0f);
}

TEST (Compressor, TheStationRampFadesTheCompressionInAndOut)
{
    auto c = prepared();
    // Presetting the amount skips the dry time and fade that otherwise follow a reset, so the 200
    // ms warm-up is compressed from its start.
    c.presetAmount (1.0);
    CompSettings s;
    s.threshold = -40.0;
    auto warm = sig::sine (500.0, 0.8, rate, 9600);
    run (c, warm, s);

    // Station off and faded: the block passes untouched and the meter reads 0.
    auto x = sig::sine (500.0, 0.8, rate, block);
    const auto dry = x;
    c.process (x.data(), block, Compressor::OnRamp { 0.0f, 0.0f, 0, false }, 1, 1, 1.0, -40.0, 4.0, Compressor::smooth);
    EXPECT_EQ (x, dry);
    EXPECT_EQ (c.gainReductionDb, 0.0f);

    // Fading in over 200 samples: the first sample is dry, the difference grows after.
    auto y = sig::sine (500.0, 0.8, rate, block);
    const auto dryY = y;
    // A 35 dB overshoot at ratio 4 asks for roughly 26 dB of reduction, so the meter limit of -10
    // leaves a wide margin. The level is compared only from sample 200 on, where the station ramp
    // has ended.
    c.process (y.data(), block, Compressor::OnRamp { 0.0f, 1.0f, 200, true }, 1, 1, 1.0, -40.0, 4.0, Compressor::smooth);
    EXPECT_EQ (y[0], dryY[0]);
    EXPECT_LT (c.gainReductionDb, -10.0f);
    EXPECT_LT (sig::rms (y, 200, block), 0.7 * sig::rms (dryY, 200, block));
}

namespace
{
// Steady state of the feedback detector: u = (ratio - 1) * knee(over - u), solved by bisection.
double feedbackReduction (double over, double ratio)
{
    // The right side of the equation falls as u grows while u itself rises, so there is one
    // crossing and bisection finds it. For 18 dB over at ratio 4, u = 3 * (18 - u) gives 13.5, and
    // the 4.5 dB left is above the knee. Below the knee the product is 0, hi shrinks towards 0 and
    // the result is 0.
    double lo = 0.0, hi = 60.0;
    // Far more halvings than a double can resolve; the extra passes change nothing and spare a
    // stopping rule.
    for (int i = 0; i < 200; ++i)
    {
        const double u = 0.5 * (lo + hi);
        if ((ratio - 1.0) * GainComputer::knee (over - u, 8.0) > u)
            lo = u;
        else
            hi = u;
    }
    return lo;
}
} // namespace

// Static curve measured with steady sines: the gain reduction in the output (level change
// minus the make-up the compressor reports) follows the soft-knee curve at the RMS level
// for the feed-forward engine, and its feedback fixed point for "Opto".
TEST (Compressor, StaticCurveMeasuredWithSines)
{
    const double amplitude = 0.5 * std::sqrt (2.0); // -6.02 dBFS RMS
    const double levelDb = sig::toDb (0.5);
    // Over 2 x 3 x 3 combinations, a new compressor is used each time so that no reduction or
    // make-up carries over from the previous curve.
    for (const int character : { Compressor::smooth, Compressor::opto })
        for (const double threshold : { -36.0, -24.0, -12.0 })
            for (const double ratio : { 2.0, 4.0, 10.0 })
            {
                auto c = prepared();
                CompSettings s;
                s.character = character;
                s.threshold = threshold;
                s.ratio = ratio;
                s.release = 1;
                const int n = static_cast<int> (2.5 * rate);
                auto x = sig::sine (1000.0, amplitude, rate, n);
                const auto input = x;
                run (c, x, s);

                // The last 4800 samples hold exactly 100 cycles of 1 kHz, so the RMS has no error
                // from a partial cycle, and the 2.4 s before them let the detector settle.
                const int from = n - 4800;
                const double change = sig::toDb (sig::rms (x, from, n)) - sig::toDb (sig::rms (input, from, n));
                const double measured = change - c.makeupDb();
                // At ratio 4 and threshold -36 the tone is 29.98 dB over, so the feed-forward
                // value is -0.75 * 29.98 = -22.5 dB. Opto measures its own output, so its result
                // differs from this formula once the remaining overshoot lies inside the knee.
                const double expected = character == Compressor::opto ? -feedbackReduction (levelDb - threshold, ratio)
                                                                      : -(1.0 - 1.0 / ratio) * GainComputer::knee (levelDb - threshold, 8.0);
                EXPECT_NEAR (measured, expected, 0.5)
                    << "character " << character << " threshold " << threshold << " ratio " << ratio;
                EXPECT_NEAR (c.gainReductionDb, expected, 0.5);
            }
}

namespace
{
// Milliseconds until the meter has covered 63 % of the way from `from` to `to`.
double timeTo63 (const std::vector<float>& meter, int startBlock, double from, double to, int blockSize)
{
    // Going from 0 to -20 dB the goal is -12.64. The direction is taken from the two end values,
    // so the same search serves attack and release.
    const double goal = from + 0.632 * (to - from);
    // The block that reaches the goal is counted in full, so the answer is rounded up to a whole
    // block. With 32 samples that is a step of 0.67 ms.
    for (size_t b = static_cast<size_t> (startBlock); b < meter.size(); ++b)
        if ((to < from && meter[b] <= goal) || (to > from && meter[b] >= goal))
            return (static_cast<double> (b - static_cast<size_t> (startBlock)) + 1.0) * blockSize * 1000.0 / rate;
    // If the goal is never reached, the huge value makes the caller's upper limit fail instead of
    // passing as a short time.
    return 1e9;
}
} // namespace

TEST (Compressor, AttackAndReleaseTimesFollowTheTables)
{
    struct Case { int attack, release; double attackLo, attackHi, releaseLo, releaseHi; };
    // Smooth: attack 30 / 5 ms, release 80 / 400 ms; the 10 ms RMS window adds a little.
    for (const Case t : { Case { 0, 1, 25.0, 50.0, 60.0, 130.0 }, Case { 2, 2, 2.0, 15.0, 330.0, 480.0 } })
    {
        auto c = prepared();
        CompSettings s;
        s.attack = t.attack;
        s.release = t.release;
        s.threshold = -30.0;
        s.ratio = 10.0;
        // The meter gives one value per block, so short blocks are needed to resolve a 5 ms
        // attack; 256 samples would already span 5.3 ms.
        constexpr int small = 32;
        const int quiet = static_cast<int> (0.5 * rate), loud = static_cast<int> (1.0 * rate);
        // Half a second of silence, one second of tone and one second of silence. The edges at
        // 24000 and 72000 samples are multiples of 32, so each falls on a block boundary and the
        // start indices below are exact.
        std::vector<float> x (static_cast<size_t> (quiet + loud + loud), 0.0f);
        const auto tone = sig::sine (1000.0, 0.7, rate, loud);
        std::copy (tone.begin(), tone.end(), x.begin() + quiet);
        const auto meter = run (c, x, s, small);

        // Last block of the tone, index 2249, which serves both as the goal of the attack and as
        // the start of the release.
        const double settled = meter[static_cast<size_t> ((quiet + loud) / small - 1)];
        // Without real reduction the 63 % points would lie close together and the times would mean
        // nothing, so the test stops here.
        ASSERT_LT (settled, -10.0);
        const double attackMs = timeTo63 (meter, quiet / small, 0.0, settled, small);
        const double releaseMs = timeTo63 (meter, (quiet + loud) / small, settled, 0.0, small);
        EXPECT_GT (attackMs, t.attackLo);
        EXPECT_LT (attackMs, t.attackHi);
        EXPECT_GT (releaseMs, t.releaseLo);
        EXPECT_LT (releaseMs, t.releaseHi);
    }
}

TEST (Compressor, AutoReleaseMovesFromTheFastToTheSlowValueWithTheProgram)
{
    auto c = prepared();
    CompSettings s;
    s.release = 0;
    s.character = Compressor::opto;
    auto quiet = std::vector<float> (9600, 0.0f);
    run (c, quiet, s);
    // After 0.2 s of silence the time sits at its fast end. The tight tolerance means it has to
    // reach the end value, not merely approach it.
    EXPECT_NEAR (c.releaseMs(), 400.0, 1e-9);

    s.threshold = -40.0;
    s.ratio = 10.0;
    // Three seconds of a steady loud tone must take the release all the way to its slow end.
    auto loud = sig::sine (1000.0, 0.9, rate, static_cast<int> (3.0 * rate));
    run (c, loud, s);
    EXPECT_NEAR (c.releaseMs(), 2000.0, 1e-9);
}

TEST (Compressor, EveryCharacterRunsFiniteAndCompresses)
{
    sig::Noise noise;
    for (int character = 0; character < 5; ++character)
        for (int attack = 0; attack < 3; ++attack)
            for (int release = 0; release < 3; ++release)
            {
                // Each of the 45 combinations starts from a new instance, so a failure points to
                // one set of character, attack and release.
                auto c = prepared();
                CompSettings s { attack, release, 1.0, -30.0, 6.0, character };
                std::vector<float> x (static_cast<size_t> (0.5 * rate));
                for (size_t i = 0; i < x.size(); ++i)
                    x[i] = 0.8f * std::sin (2.0f * 3.14159265f * 220.0f * static_cast<float> (i) / 48000.0f) + 0.1f * noise.next();
                // Irregular block sizes, including one sample.
                size_t pos = 0;
                // The sizes add up to 437 samples and none exceeds the prepared 256. A longer
                // block would be left unprocessed.
                int sizes[] = { 1, 17, 256, 100, 63 };
                for (int k = 0; pos < x.size(); ++k)
                {
                    const int n = static_cast<int> (std::min<size_t> (x.size() - pos, static_cast<size_t> (sizes[k % 5])));
                    c.process (x.data() + pos, n, fullyOn(), s.attack, s.release, s.amount, s.threshold, s.ratio, s.character);
                    pos += static_cast<size_t> (n);
                }
                EXPECT_TRUE (sig::allFinite (x)) << character << attack << release;
                EXPECT_LT (c.gainReductionDb, -6.0f) << character << attack << release;
            }
}

TEST (Compressor, NonFiniteInputDoesNotStickInTheState)
{
    for (int character = 0; character < 5; ++character)
    {
        auto c = prepared();
        CompSettings s;
        s.character = character;
        s.threshold = -30.0;
        auto x = sig::sine (300.0, 0.8, rate, 24000);
        // All three bad samples fall in block 19, which covers samples 4864 to 5119. Later blocks
        // can only fail if the bad values remained in the filter, detector or make-up state.
        x[5000] = std::nanf ("");
        x[5001] = INFINITY;
        x[5002] = -INFINITY;
        run (c, x, s);
        // The check starts about 21 ms after the first bad sample, so the output right around it
        // is not constrained.
        for (size_t i = 6000; i < x.size(); ++i)
            ASSERT_TRUE (std::isfinite (x[i])) << "character " << character << " sample " << i;
        EXPECT_TRUE (std::isfinite (c.gainReductionDb));
    }
}

TEST (Compressor, FadesInAfterAResetAndNotAfterAPresetAmount)
{
    // Smooth with Med attack: 75 ms dry, then a 15 ms fade to the compressed signal.
    for (const double fs : { 44100.0, 96000.0 })
    {
        Compressor c;
        c.prepare (fs, block);
        CompSettings s;
        s.threshold = -40.0;
        const int n = static_cast<int> (0.2 * fs);
        auto x = sig::sine (500.0, 0.8, fs, n);
        const auto input = x;
        run (c, x, s);
        const int dryEnd = static_cast<int> (0.075 * fs);
        // Exact equality shows that the signal is truly dry and not just nearly so. The loop ends
        // one sample early because 75 ms is 3307.5 samples at 44.1 kHz.
        for (int i = 0; i < dryEnd - 1; ++i)
            ASSERT_EQ (x[static_cast<size_t> (i)], input[static_cast<size_t> (i)]) << "sample " << i << " at " << fs;
        // The fade ends at 90 ms, so measuring from 95 ms sees only the compressed signal.
        const int wet = static_cast<int> (0.095 * fs);
        EXPECT_LT (sig::rms (x, wet, n), 0.8 * sig::rms (input, wet, n)) << fs;
    }

    Compressor c = prepared();
    c.presetAmount (1.0);
    CompSettings s;
    s.threshold = -40.0;
    auto x = sig::sine (500.0, 0.8, rate, 2400);
    const auto input = x;
    run (c, x, s);
    // Sample 2000 is at 41.7 ms, inside the dry time that would follow a reset, and it is not a
    // zero crossing of the sine, where a changed gain would go unseen.
    EXPECT_NE (x[2000], input[2000]); // no 75 ms of dry signal
}

TEST (Compressor, ParameterLimitsAndNonFiniteValues)
{
    struct Case { double threshold, ratio, sameThreshold, sameRatio; };
    // Thresholds are limited to -48..0 and ratios to 1.5..10. Each case pairs an out-of-range
    // request with the limit it should become, so -60 must behave exactly like -48.
    for (const Case t : { Case { -60.0, 4.0, -48.0, 4.0 }, Case { 3.0, 4.0, 0.0, 4.0 },
                          Case { -20.0, 20.0, -20.0, 10.0 }, Case { -20.0, 1.0, -20.0, 1.5 } })
    {
        auto a = prepared();
        auto b = prepared();
        auto xa = sig::sine (700.0, 0.9, rate, 9600);
        auto xb = xa;
        run (a, xa, CompSettings { 2, 1, 1.0, t.threshold, t.ratio, Compressor::punchy });
        run (b, xb, CompSettings { 2, 1, 1.0, t.sameThreshold, t.sameRatio, Compressor::punchy });
        // Identical output shows that the limit applies to the processing itself, while the two
        // checks below cover only the reported values.
        EXPECT_EQ (xa, xb) << t.threshold << " " << t.ratio;
        EXPECT_EQ (a.thresholdDb(), t.sameThreshold);
        EXPECT_EQ (a.ratio(), t.sameRatio);
    }

    // A NaN threshold or ratio keeps the previous target.
    auto a = prepared();
    auto b = prepared();
    auto xa = sig::sine (700.0, 0.9, rate, 9600);
    auto xb = xa;
    // Both instances get the same history first, so the only difference in the second run is that
    // one is given NaN.
    run (a, xa, CompSettings { 1, 1, 1.0, -30.0, 5.0, Compressor::fet });
    run (b, xb, CompSettings { 1, 1, 1.0, -30.0, 5.0, Compressor::fet });
    auto ya = sig::sine (300.0, 0.5, rate, 4800);
    auto yb = ya;
    run (a, ya, CompSettings { 1, 1, 1.0, std::nan (""), std::nan (""), Compressor::fet });
    run (b, yb, CompSettings { 1, 1, 1.0, -30.0, 5.0, Compressor::fet });
    EXPECT_EQ (ya, yb);
}

TEST (Compressor, FetAddsAThirdHarmonicThatOptoDoesNot)
{
    auto harmonicRatioDb = [] (int character) {
        auto c = prepared();
        // Slow attack and release keep the gain nearly constant within a cycle. A gain that moves
        // with the waveform would create harmonics of its own and blur the comparison.
        CompSettings s { 0, 2, 1.0, -40.0, 10.0, character };
        const int n = static_cast<int> (1.5 * rate);
        auto x = sig::sine (375.0, 0.9, rate, n);
        run (c, x, s);
        // The window of 8192 samples holds exactly 64 cycles of 375 Hz and 192 of 1125 Hz, so
        // neither tone leaks into the other's reading.
        const int from = n - 8192;
        const double h1 = sig::amplitudeAt (x.data() + from, 8192, 375.0, rate);
        const double h3 = sig::amplitudeAt (x.data() + from, 8192, 1125.0, rate);
        return sig::toDb (h3 / h1);
    };
    const double fet = harmonicRatioDb (Compressor::fet);
    const double opto = harmonicRatioDb (Compressor::opto);
    EXPECT_GT (fet, -40.0);
    EXPECT_GT (fet, opto + 10.0);
}

TEST (Compressor, SwitchingEnginesCrossfadesOver15Ms)
{
    auto c = prepared();
    CompSettings s;
    s.character = Compressor::punchy;
    s.threshold = -30.0;
    auto x = sig::sine (200.0, 0.7, rate, 48000);
    run (c, x, s);
    // The weight is 0 while Punchy runs alone and 1 once Opto has taken over completely.
    EXPECT_EQ (c.engineBWeight(), 0.0);

    s.character = Compressor::opto;
    // The last argument is the phase reached after the 48000 samples already played, so the sine
    // continues without a jump that the step check would mistake for a click.
    auto y = sig::sine (200.0, 0.7, rate, 360, 2.0 * sig::pi * 200.0 * 48000 / rate); // 7.5 ms
    run (c, y, s, 180);
    EXPECT_NEAR (c.engineBWeight(), 0.5, 0.05);
    // Another 10 ms brings the total to 17.5 ms, past the end of the crossfade, so the weight must
    // be exactly 1.
    auto z = sig::sine (200.0, 0.7, rate, 480);
    run (c, z, s, 240);
    EXPECT_EQ (c.engineBWeight(), 1.0);
    EXPECT_LT (sig::largestStep (y.data(), 360), 0.05); // a 200 Hz sine at 0.7 steps by 0.018
}

TEST (Compressor, ABlockLongerThanPreparedIsLeftAlone)
{
    auto c = prepared (rate, 128);
    auto x = sig::sine (440.0, 0.9, rate, 256);
    const auto original = x;
    // The block is twice the prepared maximum, and the expected answer is to return it untouched
    // rather than process part of it.
    c.process (x.data(), 256, fullyOn(), 1, 1, 1.0, -40.0, 4.0, Compressor::smooth);
    EXPECT_EQ (x, original);
}

TEST (Compressor, GraphFeedPausesAfterFortySilentFrames)
{
    auto c = prepared();
    CompGraphFeed feed;
    feed.prepare (rate);
    // The compressor is handed only the address of a local object, so the feed has to exist for as
    // long as blocks are processed.
    c.graphFeed = &feed;
    CompSettings s;
    auto x = sig::sine (440.0, 0.5, rate, 24000);
    run (c, x, s);
    const int afterPlaying = feed.writeCount.load();
    // One frame is written per 240 samples, or 5 ms, so half a second gives 100 frames. The first
    // is marked as not continuing an earlier one, the second as continuing.
    EXPECT_EQ (afterPlaying, 24000 / 240);
    EXPECT_EQ (feed.continuity[0].load(), 0);
    EXPECT_EQ (feed.continuity[1].load(), 1);

    // One second would be 200 frames if the feed never paused, hence the upper limit below.
    std::vector<float> silence (static_cast<size_t> (rate), 0.0f);
    run (c, silence, s);
    // The meter's gain eases back slowly, so the first silent frames still carry reduction;
    // once silent frames come in a row, exactly 40 of them are written.
    const int written = feed.writeCount.load() - afterPlaying;
    EXPECT_GE (written, 40);
    EXPECT_LT (written, 200);
    std::vector<float> more (static_cast<size_t> (rate), 0.0f);
    const int before = feed.writeCount.load();
    // Once paused, further silence must not restart the feed, so the count stays where it was.
    run (c, more, s);
    EXPECT_EQ (feed.writeCount.load(), before);
}

TEST (Compressor, ProcessDoesNotAllocate)
{
    // Without an active counter the test would pass with zero allocations whatever the code did,
    // so it is skipped instead.
    if (! tonewell::test::AllocationCounter::isActive())
        GTEST_SKIP() << "allocation counting is off in this build";
    for (int character = 0; character < 5; ++character)
    {
        auto c = prepared();
        CompGraphFeed feed;
        feed.prepare (rate);
        c.graphFeed = &feed;
        auto x = sig::sine (440.0, 0.9, rate, 40 * block);
        // Created after the buffers, the feed and the preparation, whose allocations are
        // permitted, so that just the block loop is measured. The attached feed keeps its frame
        // writing inside that measurement.
        tonewell::test::AllocationCounter counter;
        for (size_t pos = 0; pos < x.size(); pos += block)
            c.process (x.data() + pos, block, fullyOn(), 2, 0, 1.0, -30.0, 4.0, character);
        EXPECT_EQ (counter.allocations(), 0u) << "character " << character;
    }
}

namespace
{
// Plucked notes of a few harmonics decaying fast, peaking near -6 dBFS, four a second.
std::vector<float> plucks (int samples)
{
    std::vector<float> x (static_cast<size_t> (samples), 0.0f);
    const double notes[] = { 82.41, 110.0, 146.83, 196.0, 246.94, 329.63, 220.0, 164.81 };
    // Eight notes of 0.25 s make a phrase of 2 s, after which the pattern repeats exactly.
    const int noteLength = static_cast<int> (0.25 * rate);
    for (int start = 0, k = 0; start < samples; start += noteLength, ++k)
        for (int i = 0; i < noteLength && start + i < samples; ++i)
        {
            // Time restarts at each note, so every sine begins at zero and the envelope at full
            // level. By the end of a note it has dropped to exp(-1), about 0.37.
            const double t = i / rate;
            double v = 0.0;
            for (int h = 1; h <= 5; ++h)
                v += std::sin (6.283185307179586 * notes[k % 8] * h * t) / h;
            x[static_cast<size_t> (start + i)] = static_cast<float> (0.3 * v * std::exp (-4.0 * t));
        }
    return x;
}

double peakDb (const std::vector<float>& x, size_t from, size_t to)
{
    // The floor keeps the logarithm finite: an all-zero or empty range reads -180 dB instead of
    // minus infinity.
    float p = 1.0e-9f;
    for (size_t i = from; i < to; ++i)
        p = std::max (p, std::fabs (x[i]));
    return 20.0 * std::log10 (p);
}

struct CompJump
{
    const char* name;
    CompSettings from;
    CompSettings to;
    double inputDb = 0.0; // gain on the plucks, which peak near -6 dBFS
};

// Uses the lowest threshold and highest ratio the compressor accepts, so the reduction and its
// make-up are as large as the curve allows.
CompSettings squeezed (int character)
{
    CompSettings s;
    s.threshold = -48.0;
    s.ratio = 10.0;
    s.release = 2;
    s.character = character;
    return s;
}

// Starts from the squeezed settings, so a jump between the two changes only the curve and keeps
// character, attack and release.
CompSettings relaxed (int character, double threshold, double ratio)
{
    CompSettings s = squeezed (character);
    s.threshold = threshold;
    s.ratio = ratio;
    return s;
}

CompSettings timed (CompSettings s, int attack, int release)
{
    s.attack = attack;
    s.release = release;
    return s;
}

// The samples are floats and are not clipped, so +9.3 dB simply scales the notes by 2.92 and lets
// them peak above full scale.
std::vector<float> plucksAt (double gainDb, int samples)
{
    auto x = plucks (samples);
    for (auto& v : x)
        v *= static_cast<float> (std::pow (10.0, gainDb / 20.0));
    return x;
}
} // namespace

// A curve jumping to less reduction: the make-up of the old curve shrinks with what the
// curve takes off the input, and the engines' release of the old reduction does not refill
// it, so the signal after the jump stays within 1 dB of what the new setting gives once
// settled (two phrases in; the notes repeat every 2 s). Without that these jumps overshot
// by 2 to 19 dB.
TEST (Compressor, CurveJumpsNeverOvershootTheSettledLevel)
{
    const CompJump jumps[] = {
        { "Smooth threshold -48 to 0", squeezed (Compressor::smooth), relaxed (Compressor::smooth, 0.0, 10.0) },
        { "Punchy ratio 10 to 1.5", squeezed (Compressor::punchy), relaxed (Compressor::punchy, -48.0, 1.5) },
        { "Opto threshold -48 to -12", squeezed (Compressor::opto), relaxed (Compressor::opto, -12.0, 10.0) },
        { "FET both", squeezed (Compressor::fet), relaxed (Compressor::fet, 0.0, 1.5) },
        { "Squash threshold -48 to 0", squeezed (Compressor::squash), relaxed (Compressor::squash, 0.0, 10.0) },
        { "Opto the other way", relaxed (Compressor::opto, 0.0, 1.5), squeezed (Compressor::opto) },
        { "Smooth ratio 7.6 to 1.5, quiet", relaxed (Compressor::smooth, -48.0, 7.6), relaxed (Compressor::smooth, -48.0, 1.5), -27.6 },
        { "Opto ratio 7.1 to 2.3, slow attack", timed (relaxed (Compressor::opto, -48.0, 7.1), 0, 2),
          timed (relaxed (Compressor::opto, -48.0, 2.3), 0, 2), -9.7 },
        { "Squash ratio 4.4 to 1.5, fast release", timed (relaxed (Compressor::squash, -48.0, 4.4), 1, 1),
          timed (relaxed (Compressor::squash, -48.0, 1.5), 1, 1), -3.5 },
        { "Punchy ratio 10 to 1.5, loud", timed (relaxed (Compressor::punchy, -48.0, 10.0), 2, 1),
          timed (relaxed (Compressor::punchy, -48.0, 1.5), 2, 1), 9.3 },
    };
    const int phrase = static_cast<int> (2.0 * rate);
    for (const auto& j : jumps)
    {
        // A separate instance that has only ever seen the new setting supplies the reference. Its
        // peak is taken from the third phrase, after start-up has passed.
        auto reference = prepared();
        auto settled = plucksAt (j.inputDb, 3 * phrase);
        run (reference, settled, j.to);
        const double settledDb = peakDb (settled, 2 * static_cast<size_t> (phrase), settled.size());

        auto c = prepared();
        auto x = plucksAt (j.inputDb, 4 * phrase);
        // The cut lies on a phrase boundary, so the tail begins with the same note as the
        // reference phrase and the peaks compare like with like. Both parts go through one
        // instance, which carries the old reduction and make-up into the new setting.
        std::vector<float> head (x.begin(), x.begin() + 2 * phrase);
        std::vector<float> tail (x.begin() + 2 * phrase, x.end());
        run (c, head, j.from);
        run (c, tail, j.to);
        // The peak covers the tail from its first sample, since an overshoot would appear right
        // after the jump. The limit is one-sided: a signal that is quieter for a while passes.
        EXPECT_LE (peakDb (tail, 0, tail.size()), settledDb + 1.0) << j.name;
    }
}

namespace
{
// Leaves the threshold at its default of -24, so these jumps differ in character, timing, ratio
// and amount only.
CompSettings with (int character, int attack, int release, double ratio, double amount = 1.0)
{
    CompSettings s;
    s.character = character;
    s.attack = attack;
    s.release = release;
    s.ratio = ratio;
    s.amount = amount;
    return s;
}
} // namespace

// A change of character or timing, alone or with a curve change, lets the make-up of the
// old engine's reduction follow the new engine's: the signal after the change stays within
// 1 dB of what the new setting gives once settled.
TEST (Compressor, CharacterAndTimingJumpsNeverOvershootTheSettledLevel)
{
    const CompJump jumps[] = {
        { "FET to Opto, Auto to Slow release, ratio up", with (Compressor::fet, 2, 0, 4.0, 0.5), with (Compressor::opto, 2, 2, 4.64, 0.824) },
        { "FET to Opto", with (Compressor::fet, 1, 1, 4.0), with (Compressor::opto, 1, 1, 4.0) },
        { "FET to Opto, loud", with (Compressor::fet, 2, 0, 4.0), with (Compressor::opto, 2, 2, 4.64), 9.0 },
        { "Punchy to Smooth", with (Compressor::punchy, 2, 1, 10.0), with (Compressor::smooth, 2, 1, 10.0) },
        { "Squash to Opto", with (Compressor::squash, 2, 1, 10.0), with (Compressor::opto, 0, 2, 10.0) },
        { "FET fast to slow attack", with (Compressor::fet, 2, 1, 10.0), with (Compressor::fet, 0, 1, 10.0) },
        { "Punchy slow to fast release", with (Compressor::punchy, 1, 2, 10.0), with (Compressor::punchy, 1, 1, 10.0) },
        { "Opto to FET, ratio down", with (Compressor::opto, 1, 2, 10.0), with (Compressor::fet, 1, 1, 3.0) },
    };
    const int phrase = static_cast<int> (2.0 * rate);
    for (const auto& j : jumps)
    {
        auto reference = prepared();
        auto settled = plucksAt (j.inputDb, 3 * phrase);
        run (reference, settled, j.to);
        const double settledDb = peakDb (settled, 2 * static_cast<size_t> (phrase), settled.size());

        auto c = prepared();
        auto x = plucksAt (j.inputDb, 4 * phrase);
        std::vector<float> head (x.begin(), x.begin() + 2 * phrase);
        std::vector<float> tail (x.begin() + 2 * phrase, x.end());
        run (c, head, j.from);
        // Read after the run because the head is overwritten with its output. Skipping the first
        // phrase leaves out the start-up fade.
        const double beforeDb = peakDb (head, static_cast<size_t> (phrase), head.size());
        run (c, tail, j.to);
        // Just after the change the signal may still sit at the old setting's level, so the louder
        // of the two levels is the reference. With -10 dB before and -14 dB settled, the tail may
        // peak at -9 dB.
        EXPECT_LE (peakDb (tail, 0, tail.size()), std::max (beforeDb, settledDb) + 1.0)
            << j.name << ": before " << beforeDb << " dB, settled " << settledDb << " dB";
    }
}
