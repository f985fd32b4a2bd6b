/*
 * Checks an octave generator that works in place and adds a voice at half the input's pitch to a
 * single channel. The tests share one set-up helper, feed it synthetic notes and tones in chunks,
 * and subtract the input from the output so that the added voice can be measured alone. They cover
 * parameter limits, pitch range and gate, independence from chunk size, the idle state, non-finite
 * samples and allocation while processing.
 */
#include "chain/Octaver.h"

#include "AllocationCounter.h"
#include "EffectSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using tonewell::dsp::Octaver;
namespace sig = tonewell::test;

namespace
{
constexpr double rate = 48000.0;

// Overwrites x with the output. The last chunk is cut to what remains: 9600 samples in chunks of
// 256 make 37 full chunks and one of 128.
void run (Octaver& o, std::vector<float>& x, int chunk = 256)
{
    for (size_t pos = 0; pos < x.size(); pos += static_cast<size_t> (chunk))
    {
        float* ch[] = { x.data() + pos };
        o.process (ch, 1, static_cast<int> (std::min (x.size() - pos, static_cast<size_t> (chunk))));
    }
}

void setUp (Octaver& o, float amount, float toneHz = 400.0f, float thresholdDb = -50.0f)
{
    o.setParameters (Octaver::settingsFor (amount, toneHz, thresholdDb));
    // A failed ASSERT returns from this helper only; the calling test still goes on.
    ASSERT_TRUE (o.prepare (rate, 256));
}

// The octave voice alone: output minus input.
std::vector<float> voiceOf (const std::vector<float>& out, const std::vector<float>& in)
{
    std::vector<float> v (out.size());
    for (size_t i = 0; i < out.size(); ++i)
        v[i] = out[i] - in[i];
    return v;
}

// A plucked bass note: a fundamental with some second harmonic and a slow decay.
std::vector<float> bassNote (double hz, double amplitude, int n)
{
    std::vector<float> x (static_cast<size_t> (n));
    for (int i = 0; i < n; ++i)
    {
        // The envelope falls by a factor of e in two seconds, so after 1.5 s exp(-0.75) leaves
        // about 47 percent.
        const double env = amplitude * std::exp (-i / (2.0 * rate));
        const double ph = 2.0 * sig::pi * hz * i / rate;
        x[static_cast<size_t> (i)] = static_cast<float> (env * (std::sin (ph) + 0.3 * std::sin (2.0 * ph + 0.5)));
    }
    return x;
}
} // namespace

TEST (Octaver, LevelCurveAndSettings)
{
    // The curve is not linear: half the amount gives 0.375 of the full level of 1.25.
    EXPECT_FLOAT_EQ (Octaver::settingsFor (0.5f, 400.0f, -50.0f).octaveLevel, 0.46875f);
    EXPECT_FLOAT_EQ (Octaver::settingsFor (1.0f, 400.0f, -50.0f).octaveLevel, 1.25f);
    EXPECT_FLOAT_EQ (Octaver::settingsFor (0.0f, 400.0f, -50.0f).octaveLevel, 0.0f);

    Octaver o;
    // Out-of-range values are clamped, not refused: 3.0 comes back as 2.0, -1.0 as 0.0, and -120
    // dB as -90 dB.
    o.setParameters (Octaver::Settings { 1.25f, 3.0f, -1.0f, 5000.0f, 1.0f, -120.0f });
    EXPECT_EQ (o.settings().octaveLevel, 2.0f);
    EXPECT_EQ (o.settings().secondLevel, 0.0f);
    EXPECT_EQ (o.settings().toneHz, 2000.0f);
    EXPECT_EQ (o.settings().lowCutHz, 10.0f);
    EXPECT_EQ (o.settings().thresholdDb, -90.0f);
    // A NaN level must not get through; it reads as 2.0, the value the call before left. The
    // threshold in the same call still takes effect: -30 dB is a gain of about 0.0316.
    o.setParameters (Octaver::Settings { 1.25f, std::nanf (""), 0.0f, std::nanf (""), 10.0f, -30.0f });
    EXPECT_EQ (o.settings().octaveLevel, 2.0f);
    EXPECT_NEAR (o.thresholdGain(), std::pow (10.0, -1.5), 1e-7);

    Octaver bad;
    EXPECT_FALSE (bad.prepare (7999.0, 256));
    EXPECT_TRUE (bad.prepare (8000.0, 256));
}

// A bass note gets a voice an octave below it: its energy sits at f/2, not at f.
TEST (Octaver, AddsAVoiceAnOctaveBelow)
{
    for (const double hz : { 41.2, 55.0, 110.0, 196.0 })
    {
        Octaver o;
        setUp (o, 1.0f, 400.0f);
        const int n = static_cast<int> (1.5 * rate);
        auto in = bassNote (hz, 0.4, n);
        auto out = in;
        run (o, out);
        EXPECT_TRUE (o.isTracking()) << hz;
        const auto voice = voiceOf (out, in);
        // The window is the last 32768 of 72000 samples, which leaves the onset out. Input and
        // voice are measured over the same stretch, so the note's decay does not skew the ratios.
        const int from = n - 32768;
        const double sub = sig::amplitudeAt (voice.data() + from, 32768, hz / 2.0, rate);
        const double same = sig::amplitudeAt (voice.data() + from, 32768, hz, rate);
        const double input = sig::amplitudeAt (in.data() + from, 32768, hz, rate);
        EXPECT_GT (sub, 0.3 * input) << hz;
        EXPECT_GT (sub, 4.0 * same) << hz;
    }
}

TEST (Octaver, StaysSilentOutsideItsRangeAndBelowTheGate)
{
    struct Case { double hz, amplitude; };
    // Above 480 Hz no steady cycle is long enough to count; below 22 Hz the tracker times
    // out; below the -50 dB gate nothing opens. (The onset of a tone may give a short burst
    // while the detector settles, so the voice is judged after the first 100 ms.)
    for (const Case c : { Case { 700.0, 0.4 }, Case { 15.0, 0.4 }, Case { 110.0, 0.002 } })
    {
        Octaver o;
        setUp (o, 1.0f);
        // An amplitude of 0.002 is about -54 dB, just under the -50 dB gate that setUp passes by
        // default.
        auto in = sig::sine (c.hz, c.amplitude, rate, static_cast<int> (rate));
        auto out = in;
        run (o, out);
        const auto voice = voiceOf (out, in);
        const int settled = static_cast<int> (0.1 * rate);
        EXPECT_LT (sig::peak (voice.data() + settled, static_cast<int> (voice.size()) - settled), 1e-3 * c.amplitude)
            << c.hz << " Hz";
        EXPECT_FALSE (o.isTracking());
    }
}

TEST (Octaver, ChunkingDoesNotChangeTheResult)
{
    Octaver a, b;
    setUp (a, 0.7f, 300.0f);
    setUp (b, 0.7f, 300.0f);
    auto x = bassNote (82.4, 0.5, 24000), y = x;
    // One call takes all 24000 samples, far more than the 256 passed to prepare; the other run
    // never sees more than 37. Exact equality means that no state may depend on where a call ends.
    run (a, x, 24000);
    run (b, y, 37);
    EXPECT_EQ (x, y);
}

TEST (Octaver, IdleUntilTheLevelRisesAndOnlyChannelZeroIsTouched)
{
    Octaver o;
    setUp (o, 0.0f);
    auto x = bassNote (110.0, 0.4, 9600);
    const auto in = x;
    run (o, x);
    // At level 0 the samples must come back unchanged, not merely close.
    EXPECT_EQ (x, in);
    EXPECT_TRUE (o.isIdle());

    // The level rises on the running object without another prepare, and that alone must wake it.
    o.setParameters (Octaver::settingsFor (1.0f, 400.0f, -50.0f));
    auto y = bassNote (110.0, 0.4, 24000);
    run (o, y);
    EXPECT_FALSE (o.isIdle());

    // More than one channel: left untouched.
    auto left = bassNote (110.0, 0.4, 1024), right = left;
    const auto left0 = left;
    float* ch[] = { left.data(), right.data() };
    o.process (ch, 2, 1024);
    EXPECT_EQ (left, left0);

    // Back to 0: after the 20 ms glide the generator rests again.
    o.setParameters (Octaver::settingsFor (0.0f, 400.0f, -50.0f));
    // 2400 samples are 50 ms, well past the 960 samples of the glide.
    auto z = bassNote (110.0, 0.4, 2400);
    run (o, z);
    EXPECT_TRUE (o.isIdle());
}

TEST (Octaver, NonFiniteInputIsSilence)
{
    Octaver o;
    setUp (o, 1.0f);
    auto x = bassNote (110.0, 0.4, 24000);
    x[5000] = std::nanf ("");
    x[5001] = INFINITY;
    run (o, x);
    // Starts right after the two bad samples. A NaN that got into a filter's state would stay
    // there and spoil the samples that follow.
    for (size_t i = 5002; i < x.size(); ++i)
        ASSERT_TRUE (std::isfinite (x[i])) << i;
}

TEST (Octaver, SilentAdvanceAndNoAllocation)
{
    Octaver o;
    setUp (o, 1.0f);
    // Runs before the skip below, so a null channel list with a count of zero is tried in builds
    // without allocation counting too.
    o.process (nullptr, 0, 100000); // no channels: time passes on silence
    if (! tonewell::test::AllocationCounter::isActive())
        GTEST_SKIP() << "allocation counting is off in this build";
    auto x = bassNote (73.4, 0.5, 9600);
    // Created after the input vector and after prepare, so that their allocations are not counted.
    tonewell::test::AllocationCounter counter;
    run (o, x);
    o.process (nullptr, 0, 512);
    EXPECT_EQ (counter.allocations(), 0u);
}
