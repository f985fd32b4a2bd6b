/*
 * Runs an envelope-controlled filter over sines, constants and silence, and checks its settings,
 * cutoff, output and transitions. Most tests build settings from parameters, apply them, prepare
 * the filter and then stream a buffer through it block by block. The returned cutoff goes back in
 * with the next block, and the buffer is changed in place. Settings applied before prepare are the
 * starting state, while a later mode change is reached through a timed transition.
 */
#include "chain/EnvelopeFilter.h"

#include "AllocationCounter.h"
#include "EffectSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using tonewell::dsp::EnvelopeFilter;
namespace sig = tonewell::test;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 256;

// Settings for the "Low" range (100..1500 Hz), low-pass, up, given sensitivity.
EnvelopeFilter::Settings lowRange (float filter = 0.5f, float direction = 0.0f, float mode = 0.0f)
{
    // The first argument holds the settings to fall back on when a parameter is not finite. Here
    // these are the defaults.
    return EnvelopeFilter::settingsFor (EnvelopeFilter::Settings {}, filter, 120.0f, 0.0f, direction, mode, 4.0f, 0.0f, 150.0f);
}

// Filters x in place as one channel and returns the cutoff after the last block, or 0 when x is
// empty. A detector must be at least as long as x, since both are read at the same position.
double run (EnvelopeFilter& f, std::vector<float>& x, const std::vector<float>* detector = nullptr)
{
    double cutoff = 0.0;
    for (size_t pos = 0; pos < x.size(); pos += block)
    {
        // The last block is shorter when the length is not a multiple of 256: 4800 samples end
        // with a block of 192.
        const int n = static_cast<int> (std::min (x.size() - pos, static_cast<size_t> (block)));
        float* ch[] = { x.data() + pos };
        const float* det[] = { detector != nullptr ? detector->data() + pos : nullptr };
        // The cutoff is handed in again because a skipped call returns it unchanged.
        cutoff = f.process (ch, 1, n, det, detector != nullptr, cutoff);
    }
    return cutoff;
}
} // namespace

TEST (EnvelopeFilter, SettingsFromTheParameters)
{
    // The filter parameter sets both mix and sensitivity. At 0.25 the mix is half and the
    // sensitivity 0 dB; from 0.5 on the mix stays at 1.
    const auto quarter = lowRange (0.25f);
    EXPECT_FLOAT_EQ (quarter.sensitivityDb, 0.0f);
    EXPECT_FLOAT_EQ (quarter.mix, 0.5f);
    EXPECT_FLOAT_EQ (lowRange (0.5f).mix, 1.0f);
    EXPECT_FLOAT_EQ (lowRange (0.8f).mix, 1.0f);
    // The NaN filter value keeps the mix of 0.5 from the previous settings, while the finite
    // parameters still take effect. The fractional 2.4 lands on one whole range, 300 to 6000 Hz.
    const auto kept = EnvelopeFilter::settingsFor (quarter, std::nanf (""), 120.0f, 2.4f, 1.0f, 1.0f, 4.0f, 1.0f, 150.0f);
    EXPECT_FLOAT_EQ (kept.mix, 0.5f);
    EXPECT_EQ (kept.minHz, 300.0f);
    EXPECT_EQ (kept.maxHz, 6000.0f);
    EXPECT_EQ (kept.down, 1);
    EXPECT_EQ (kept.bandPass, 1);

    EnvelopeFilter f;
    auto s = lowRange();
    // Values outside 80 to 300 Hz are limited when the settings are applied: 50 becomes 80 and,
    // below, 500 becomes 300.
    s.keepHz = 50.0f;
    s.resonance = 12.0f;
    f.applySettings (s);
    EXPECT_EQ (f.settings().keepHz, 80.0f);
    s.keepHz = 500.0f;
    f.applySettings (s);
    EXPECT_EQ (f.settings().keepHz, 300.0f);

    ASSERT_TRUE (f.prepare (rate, block));
    std::vector<float> x (512, 0.0f);
    run (f, x);
    // 0.2887 is 1 / sqrt (12), from the resonance of 12 set above. It is read after two blocks of
    // silence have gone through.
    EXPECT_NEAR (f.compensation(), 0.2887, 1e-4);

    EXPECT_FALSE (EnvelopeFilter().prepare (7999.0, block));
}

// The cutoff follows the level: silence rests at the low corner ("Up") or the high corner
// ("Down"); a level at the sensitivity or above drives it all the way across.
TEST (EnvelopeFilter, CutoffSweepsWithTheLevel)
{
    struct Case { float direction; double amplitude; double expectedHz; };
    // filter 0.5: sensitivity 6 dB, so full sweep from -6 dBFS (0.5) on.
    for (const Case c : { Case { 0.0f, 0.0, 100.0 }, Case { 0.0f, 0.7, 1500.0 },
                          Case { 1.0f, 0.0, 1500.0 }, Case { 1.0f, 0.7, 100.0 } })
    {
        EnvelopeFilter f;
        f.applySettings (lowRange (0.5f, c.direction));
        ASSERT_TRUE (f.prepare (rate, block));
        // A constant has no ripple, so the level is steady. Half a second leaves time for the
        // cutoff to settle within 1 % of the corner.
        std::vector<float> x (static_cast<size_t> (rate / 2), static_cast<float> (c.amplitude));
        const double cutoff = run (f, x);
        EXPECT_NEAR (cutoff, c.expectedHz, 0.01 * c.expectedHz) << c.direction << " " << c.amplitude;
        EXPECT_FLOAT_EQ (f.currentFrequency(), static_cast<float> (cutoff));
    }

    // In between, a louder note opens the filter further.
    double previous = 0.0;
    // The levels stay below 0.5, where the sweep would be complete and louder notes could no
    // longer raise the cutoff.
    for (const double amplitude : { 0.02, 0.05, 0.1, 0.2, 0.4 })
    {
        // A fresh filter for each level keeps the envelope of the previous note out of the result.
        EnvelopeFilter f;
        f.applySettings (lowRange (0.5f));
        ASSERT_TRUE (f.prepare (rate, block));
        auto x = sig::sine (110.0, amplitude, rate, static_cast<int> (rate / 2));
        const double cutoff = run (f, x);
        EXPECT_GT (cutoff, previous * 1.1) << amplitude;
        previous = cutoff;
    }
}

// What a listener hears: a 1 kHz partial is cut while playing softly and passes when
// playing hard, with the level taken from a separate detector input.
TEST (EnvelopeFilter, LoudPlayingOpensTheFilterForTheHighs)
{
    auto partialLevel = [] (double detectorAmplitude) {
        EnvelopeFilter f;
        f.applySettings (lowRange (0.5f));
        f.prepare (rate, block);
        auto x = sig::sine (1000.0, 0.05, rate, static_cast<int> (rate / 2));
        const auto detector = sig::sine (80.0, detectorAmplitude, rate, static_cast<int> (rate / 2));
        run (f, x, &detector);
        // The first quarter second is left out so that the envelope can settle. Dividing by the
        // input's RMS turns the result into a gain, 1 meaning unchanged.
        return sig::rms (x, 12000, 24000) / (0.05 / std::sqrt (2.0));
    };
    // With a silent detector the cutoff rests at 100 Hz, a decade below the partial. At 0.9 it
    // reaches 1500 Hz, above the partial.
    EXPECT_LT (partialLevel (0.0), 0.05);
    EXPECT_GT (partialLevel (0.9), 0.5);
}

TEST (EnvelopeFilter, LowPassToBandPassCompletesWithoutAStep)
{
    EnvelopeFilter f;
    f.applySettings (lowRange (0.5f));
    ASSERT_TRUE (f.prepare (rate, block));
    auto x = sig::sine (220.0, 0.3, rate, 4800);
    run (f, x);
    // 480 samples are 10 ms, the value while the low-pass is fully in. The change to band-pass
    // counts it down to 0.
    EXPECT_EQ (f.transition().lpPresence, 480);
    EXPECT_EQ (f.transition().bpTransition, 0);

    f.applySettings (lowRange (0.5f, 0.0f, 1.0f));
    // 10 + 2 x 25 + 200 ms = 12480 samples.
    auto y = sig::sine (220.0, 0.3, rate, 12479, 2.0 * sig::pi * 220.0 * 4800 / rate);
    // The tone is one sample shorter than the transition, so the state can be checked just before
    // and just after the end. Its phase continues from sample 4800, so the input itself has no
    // jump where x ends.
    run (f, y);
    EXPECT_EQ (f.transition().lpPresence, 1);
    std::vector<float> one (1, 0.0f);
    float* ch[] = { one.data() };
    // This single sample is the last of the 12480 and takes the low-pass out completely.
    f.process (ch, 1, 1, nullptr, false, 0.0);
    EXPECT_EQ (f.transition().lpPresence, 0);
    EXPECT_EQ (f.transition().bpTransition, 2 * 1200 + 9600);
    // A 220 Hz sine of 0.3 moves by at most 0.009 per sample; a step would show.
    EXPECT_LT (sig::largestStep (y.data(), static_cast<int> (y.size())), 0.03);
}

TEST (EnvelopeFilter, MixZeroLeavesTheSignalAloneAndIdles)
{
    EnvelopeFilter f;
    f.applySettings (lowRange (0.0f));
    ASSERT_TRUE (f.prepare (rate, block));
    auto x = sig::sine (440.0, 0.5, rate, 4096);
    const auto in = x;
    run (f, x);
    // The comparison is exact: at mix 0 the samples must come back bit for bit, not just nearly
    // equal.
    EXPECT_EQ (x, in);
    EXPECT_TRUE (f.isIdle());

    // Waking fades in; switching off again fades out and idles.
    f.applySettings (lowRange (0.5f));
    auto y = sig::sine (440.0, 0.5, rate, 4800);
    run (f, y);
    EXPECT_FALSE (f.isIdle());
    f.applySettings (lowRange (0.0f));
    auto z = sig::sine (440.0, 0.5, rate, 4800);
    // 4800 samples, 100 ms, are enough for the fade-out to finish, after which the filter counts
    // as idle again.
    run (f, z);
    EXPECT_TRUE (f.isIdle());
}

TEST (EnvelopeFilter, NonFiniteSamplesPassAndDoNotStick)
{
    EnvelopeFilter f;
    f.applySettings (lowRange (0.6f));
    ASSERT_TRUE (f.prepare (rate, block));
    auto x = sig::sine (300.0, 0.5, rate, 9600);
    // A recursive filter or envelope that took in one of these would give NaN from then on. Every
    // sample after index 2001 must therefore be finite.
    x[2000] = std::nanf ("");
    x[2001] = INFINITY;
    run (f, x);
    EXPECT_TRUE (std::isnan (x[2000]));
    for (size_t i = 2002; i < x.size(); ++i)
        ASSERT_TRUE (std::isfinite (x[i])) << i;

    // Skipped calls return the value handed in.
    EXPECT_EQ (f.process (nullptr, 2, 10, nullptr, false, 123.0), 123.0);
    EXPECT_EQ (EnvelopeFilter().process (nullptr, 0, 10, nullptr, false, 77.0), 77.0);
}

TEST (EnvelopeFilter, ProcessDoesNotAllocate)
{
    if (! tonewell::test::AllocationCounter::isActive())
        GTEST_SKIP() << "allocation counting is off in this build";
    EnvelopeFilter f;
    f.applySettings (lowRange (0.7f));
    f.prepare (rate, block);
    auto x = sig::sine (300.0, 0.5, rate, 4800);
    const auto detector = x;
    // The counter starts after the buffers exist, so only the filter's own work is counted.
    tonewell::test::AllocationCounter counter;
    run (f, x, &detector);
    // Changing direction and mode here brings the transition code under the count as well.
    f.applySettings (lowRange (0.7f, 1.0f, 1.0f));
    run (f, x);
    const float* det[] = { detector.data() };
    // The last call has a detector but no channels, which is a path of its own.
    f.process (nullptr, 0, block, det, true, 0.0);
    EXPECT_EQ (counter.allocations(), 0u);
}
