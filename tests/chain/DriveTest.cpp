/*
 * Runs sines, square waves and noise through Drive and checks its circuit values, distortion,
 * tone, output limit and knob movement. The spectral cases pass over the start of the output so
 * that settling does not count. Targets given to setTargets take effect when a block is processed:
 * they jump on the first block after prepare or clear and glide afterwards. A case therefore has
 * to process something before it reads a knob or circuit value back.
 */
#include "chain/Drive.h"

#include "AllocationCounter.h"
#include "EffectSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using tonewell::dsp::Drive;
namespace sig = tonewell::test;

namespace
{
constexpr double rate = 48000.0;

void run (Drive& d, std::vector<float>& x, int blockSize = 256)
{
    for (size_t pos = 0; pos < x.size(); pos += static_cast<size_t> (blockSize))
        d.process (x.data() + pos, static_cast<int> (std::min (x.size() - pos, static_cast<size_t> (blockSize))));
}

struct Spectrum
{
    double fundamental = 0.0;
    double harmonics = 0.0; // RMS sum of harmonics 2..9
};

Spectrum measure (const std::vector<float>& y, double hz, double fs)
{
    // y must hold at least 16384 samples, since the tail pointer counts back from the end. With
    // the 24000 used here the first 7616 are passed over.
    const int n = 16384;
    const float* tail = y.data() + y.size() - n;
    Spectrum s;
    s.fundamental = sig::amplitudeAt (tail, n, hz, fs);
    double sum = 0.0;
    for (int k = 2; k <= 9; ++k)
        if (k * hz < 0.45 * fs)
            sum += std::pow (sig::amplitudeAt (tail, n, k * hz, fs), 2.0);
    s.harmonics = std::sqrt (sum);
    return s;
}
} // namespace

TEST (Drive, OversamplingFactorFollowsTheRate)
{
    struct Case { double rate; int factor; };
    // The factor brings the four real rates to between 352.8 and 384 kHz. A rate of 0 gives 8, and
    // the drive still counts as ready.
    for (const Case c : { Case { 44100.0, 8 }, Case { 48000.0, 8 }, Case { 96000.0, 4 }, Case { 192000.0, 2 }, Case { 0.0, 8 } })
    {
        Drive d;
        d.prepare (c.rate);
        EXPECT_EQ (d.oversamplingFactor(), c.factor) << c.rate;
        EXPECT_TRUE (d.isReady());
    }
}

TEST (Drive, CircuitValuesAndLevelTable)
{
    Drive d;
    d.prepare (rate);
    std::vector<float> x (64, 0.0f);
    d.setTargets (0.0f, 5.0f, 0.0f);
    // Silence is enough here, because processing a block is what takes the knobs to their targets
    // and updates the resistance.
    d.process (x.data(), 64);
    EXPECT_NEAR (d.feedbackResistance(), 34846.0, 30.0);
    EXPECT_FALSE (d.toneActive());

    Drive e;
    e.prepare (rate);
    e.setTargets (10.0f, 10.0f, 0.0f);
    e.process (x.data(), 64);
    EXPECT_NEAR (e.feedbackResistance(), 368600.0, 300.0);
    EXPECT_NEAR (e.feedbackCornerHz(), 8466.0, 10.0);
    EXPECT_TRUE (e.toneActive());

    EXPECT_NEAR (Drive::levelCurve (0.5), -16.33, 1e-9);
    EXPECT_NEAR (Drive::levelCurve (0.0), -11.47, 1e-9);
    EXPECT_NEAR (Drive::levelCurve (1.0), -18.76, 1e-9);
    // The curve falls as its argument rises. A straight line between the values at 0 and 0.5 would
    // give -13.9, inside the allowed window.
    const double between = Drive::levelCurve (0.25);
    EXPECT_LT (between, -13.77);
    EXPECT_GT (between, -14.76);
}

// A softly played note: more drive gives more level and more harmonics; a hard-played
// one is already clipping, and more drive still adds harmonics.
TEST (Drive, LevelAndHarmonicsRiseWithDrive)
{
    // The starting values lie below what a measurement can give, so gain 0 passes its comparisons.
    // After that each gain is held against the one before it.
    struct Previous { double level = -1e9, softRatio = -1.0, hardRatio = -1.0; } previous;
    for (const float gain : { 0.0f, 2.5f, 5.0f, 7.5f, 10.0f })
    {
        // A fresh drive for each render makes the knobs start at their targets and keeps the state
        // left by one note out of the next.
        auto render = [gain] (double amplitude) {
            Drive d;
            d.prepare (rate);
            d.setTargets (gain, 5.0f, 0.0f);
            auto x = sig::sine (220.0, amplitude, rate, 24000);
            run (d, x);
            return x;
        };
        const auto soft = render (0.01);
        const auto hard = render (0.25);
        const auto softSpectrum = measure (soft, 220.0, rate);
        const auto hardSpectrum = measure (hard, 220.0, rate);
        const double level = sig::toDb (sig::rms (soft, 8000, 24000));
        const double softRatio = softSpectrum.harmonics / softSpectrum.fundamental;
        const double hardRatio = hardSpectrum.harmonics / hardSpectrum.fundamental;

        EXPECT_GT (level, previous.level + 1.0) << "gain " << gain;
        EXPECT_GT (softRatio, previous.softRatio * 1.5) << "gain " << gain;
        EXPECT_GT (hardRatio, previous.hardRatio) << "gain " << gain;
        previous = { level, softRatio, hardRatio };
    }
    EXPECT_GT (sig::toDb (previous.softRatio), -25.0); // gain 10 audibly distorts a soft note
}

TEST (Drive, AliasingStaysFarBelowTheFundamental)
{
    for (const double fs : { 44100.0, 48000.0, 96000.0 })
    {
        Drive d;
        d.prepare (fs);
        d.setTargets (10.0f, 7.0f, 0.0f);
        const double f0 = 3101.0;
        auto x = sig::sine (f0, 0.8, fs, 40000);
        run (d, x);
        const int n = 16384;
        const float* tail = x.data() + x.size() - n;
        const double fundamental = sig::amplitudeAt (tail, n, f0, fs);
        double worst = 0.0;
        for (int k = 2; k <= 40; ++k)
        {
            // Harmonics above half the rate mirror back into the band. At 48 kHz the eighth is
            // 24808 Hz and shows up at 23192 Hz. The oversampled rate is a whole multiple of fs,
            // so what folds there ends at the same frequencies.
            double folded = std::fmod (k * f0, fs);
            if (folded > fs / 2)
                folded = fs - folded;
            if (k * f0 < fs / 2 || folded < 50.0)
                continue;
            // Skip aliases that land on a harmonic of the fundamental.
            const double nearest = std::round (folded / f0) * f0;
            if (std::fabs (folded - nearest) < 40.0)
                continue;
            worst = std::max (worst, sig::amplitudeAt (tail, n, folded, fs));
        }
        EXPECT_LT (sig::toDb (worst / fundamental), -60.0) << fs;
    }
}

TEST (Drive, ToneFiveIsFlatAndTenBrightens)
{
    auto highToLow = [] (float tone) {
        Drive d;
        d.prepare (rate);
        d.setTargets (0.0f, tone, 0.0f);
        std::vector<float> x (24000);
        const auto low = sig::sine (300.0, 0.004, rate, 24000);
        const auto high = sig::sine (6000.0, 0.004, rate, 24000);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = low[i] + high[i];
        run (d, x);
        // Sixteen thousand samples hold 100 periods of 300 Hz and 2000 of 6 kHz, so neither tone
        // leaks into the other's reading. The first 8000 are left out for settling.
        const auto s300 = sig::amplitudeAt (x.data() + 8000, 16000, 300.0, rate);
        const auto s6000 = sig::amplitudeAt (x.data() + 8000, 16000, 6000.0, rate);
        return sig::toDb (s6000 / s300);
    };
    const double dark = highToLow (0.0f), flat = highToLow (5.0f), bright = highToLow (10.0f);
    EXPECT_GT (bright, flat + 6.0);
    EXPECT_GT (flat, dark);
}

TEST (Drive, OutputNeverExceedsTheCeiling)
{
    for (const double fs : { 48000.0, 96000.0 })
    {
        Drive d;
        d.prepare (fs);
        d.setTargets (10.0f, 10.0f, 12.0f);
        std::vector<float> x (static_cast<size_t> (fs / 2));
        sig::Noise noise;
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = (i / 200) % 2 == 0 ? 1.0f : -1.0f; // full-scale square with hard edges
        for (size_t i = 0; i < x.size(); i += 7)
            x[i] = noise.next();
        run (d, x, 100);
        const double loudest = sig::peak (x.data(), static_cast<int> (x.size()));
        EXPECT_LE (loudest, Drive::outputCeiling);
        EXPECT_GT (loudest, Drive::softLimit); // driven into the soft limiter
    }
}

TEST (Drive, NonFiniteInputIsSilence)
{
    Drive d, reference;
    d.prepare (rate);
    reference.prepare (rate);
    d.setTargets (6.0f, 4.0f, 0.0f);
    reference.setTargets (6.0f, 4.0f, 0.0f);
    auto x = sig::sine (440.0, 0.3, rate, 4096), y = x;
    x[1000] = std::nanf ("");
    x[1001] = -INFINITY;
    // The reference gets zeros where the other input is not finite, so the outputs must match bit
    // for bit in value. Equality also rules out NaN in the output, as NaN is not equal to itself.
    y[1000] = y[1001] = 0.0f;
    run (d, x);
    run (reference, y);
    EXPECT_EQ (x, y);
}

TEST (Drive, KnobsGlideAtFiveHundredUnitsPerSecond)
{
    Drive d;
    d.prepare (rate);
    d.setTargets (0.0f, 5.0f, 0.0f);
    std::vector<float> x (static_cast<size_t> (rate * 0.01), 0.1f);
    run (d, x, 64);
    d.setTargets (10.0f, 5.0f, 0.0f);
    std::vector<float> tenMs (480, 0.1f);
    run (d, tenMs, 64);
    // At 500 units per second a chunk of 64 moves the knob by 0.667. Seven chunks give 4.67 and
    // eight give 5.33, both within the tolerance.
    EXPECT_NEAR (d.currentGain(), 5.0f, 0.7f); // 480 samples are 7.5 chunks of 64
    // The 992 samples together would allow 10.33 units, so the knob has stopped exactly at its
    // target.
    std::vector<float> more (512, 0.1f);
    run (d, more, 64);
    EXPECT_EQ (d.currentGain(), 10.0f);

    // Clearing starts over: the knobs jump to the targets on the next block.
    d.setTargets (2.0f, 5.0f, 0.0f);
    // The new targets are set before the clear and must survive it.
    d.clear();
    std::vector<float> one (64, 0.1f);
    run (d, one, 64);
    EXPECT_EQ (d.currentGain(), 2.0f);
}

TEST (Drive, ProcessDoesNotAllocate)
{
    if (! tonewell::test::AllocationCounter::isActive())
        GTEST_SKIP() << "allocation counting is off in this build";
    Drive d;
    d.prepare (rate);
    d.setTargets (7.0f, 3.0f, 2.0f);
    auto x = sig::sine (330.0, 0.5, rate, 4800);
    tonewell::test::AllocationCounter counter;
    // Block sizes of 100 and 37 leave partial chunks, and the new targets between the runs make
    // the knobs glide while allocations are counted.
    run (d, x, 100);
    d.setTargets (1.0f, 9.0f, -3.0f);
    run (d, x, 37);
    d.clear();
    EXPECT_EQ (counter.allocations(), 0u);
}
