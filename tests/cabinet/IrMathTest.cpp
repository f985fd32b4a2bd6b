/*
 * Checks the FFT, the loudness gain and the resampler against results worked out another way: a
 * direct sum, impulses of known level and sines computed from their formula. The tests share only
 * two signal builders and can run in any order. Input that cannot be processed is covered too: the
 * gain then has to be 1 and the resampled output empty.
 */
#include "cabinet/ComplexFft.h"
#include "cabinet/LoudnessGain.h"
#include "cabinet/Resample.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <vector>

namespace dsp = tonewell::dsp;
using tonewell::LoudnessWeighting;
using tonewell::loudnessGain;

namespace
{
constexpr double pi = 3.14159265358979323846;

// Values are drawn as floats and stored as doubles. The braces fix the order of the two draws,
// real part first, so a seed always gives the same signal with a given standard library.
std::vector<std::complex<double>> randomComplex (int n, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> d (-1.0f, 1.0f);
    std::vector<std::complex<double>> x ((size_t) n);
    for (auto& v : x)
        v = { d (rng), d (rng) };
    return x;
}

std::vector<float> sine (int n, double hz, double rate, double amplitude = 0.5)
{
    std::vector<float> x ((size_t) n);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = (float) (amplitude * std::sin (2.0 * pi * hz * i / rate));
    return x;
}
} // namespace

TEST (Fft, MatchesADirectTransformAndRoundTripsToNTimesTheInput)
{
    // The direct sum costs n * n steps, so the size is kept small.
    const int n = 64;
    auto x = randomComplex (n, 1);
    auto y = x;
    cabir::synth::fft (y, false);
    for (int k = 0; k < n; ++k)
    {
        std::complex<double> sum;
        // The forward transform has the negative exponent: for k = 1 and j = 16 the angle is -2 pi
        // * 16 / 64, a quarter turn backwards.
        for (int j = 0; j < n; ++j)
            sum += std::complex<double> (x[(size_t) j]) * std::polar (1.0, -2.0 * pi * j * k / n);
        ASSERT_NEAR (y[(size_t) k].real(), sum.real(), 1e-4) << k;
        ASSERT_NEAR (y[(size_t) k].imag(), sum.imag(), 1e-4) << k;
    }

    auto big = randomComplex (1 << 16, 2);
    auto round = big;
    cabir::synth::fft (round, false);
    cabir::synth::fft (round, true);
    // Neither direction scales, so the round trip multiplies by the length, 1 << 16 = 65536.
    // Checking every 97th value keeps the loop short.
    for (size_t i = 0; i < big.size(); i += 97)
        ASSERT_NEAR (std::abs (round[i] - big[i] * 65536.0), 0.0, 0.05) << i;

    // With a single point the transform is the identity, so exact equality can be asked for.
    std::vector<std::complex<double>> one { { 0.25, -2.0 } };
    cabir::synth::fft (one, false);
    EXPECT_EQ (one[0], std::complex<double> (0.25, -2.0));
}

TEST (LoudnessGain, BringsTheWeightedPowerToZeroDecibelsWithinThirty)
{
    // A unit impulse has a flat unit power response: nothing to do.
    std::vector<float> impulse (1000, 0.0f);
    impulse[0] = 1.0f;
    EXPECT_NEAR (loudnessGain (impulse.data(), 1000, 48000.0, LoudnessWeighting::guitar), 1.0f, 1e-5f);
    EXPECT_NEAR (loudnessGain (impulse.data(), 1000, 48000.0, LoudnessWeighting::bass), 1.0f, 1e-5f);

    // 20 dB down is raised 20 dB; 40 dB down only 30; almost silence not at all.
    impulse[0] = 0.1f;
    EXPECT_NEAR (loudnessGain (impulse.data(), 1000, 48000.0, LoudnessWeighting::guitar), 10.0f, 1e-3f);
    impulse[0] = 0.01f;
    // The limit of 30 dB is an amplitude factor of 10^(30/20), about 31.6; the full 40 dB would be
    // 100.
    EXPECT_NEAR (loudnessGain (impulse.data(), 1000, 48000.0, LoudnessWeighting::guitar), std::pow (10.0f, 1.5f), 1e-2f);
    // About 66 dB down. The comparison is exact because the gain has to be 1 itself, not a
    // computed value near it.
    impulse[0] = 0.0005f;
    EXPECT_EQ (loudnessGain (impulse.data(), 1000, 48000.0, LoudnessWeighting::guitar), 1.0f);

    // Loud above 2 kHz: the guitar weighting hears little of it, the bass one nothing.
    const auto hiss = sine (48000, 9000.0, 48000.0, 0.05);
    const float guitar = loudnessGain (hiss.data(), 48000, 48000.0, LoudnessWeighting::guitar);
    const float bass = loudnessGain (hiss.data(), 48000, 48000.0, LoudnessWeighting::bass);
    EXPECT_NE (guitar, bass);

    // No samples or a rate of zero also give 1, so a caller can multiply by the result without a
    // special case.
    EXPECT_EQ (loudnessGain (nullptr, 10, 48000.0, LoudnessWeighting::guitar), 1.0f);
    EXPECT_EQ (loudnessGain (hiss.data(), 100, 0.0, LoudnessWeighting::guitar), 1.0f);
}

TEST (Resample, ConvertsASineBetweenRatesWithItsFrequencyAndLevel)
{
    struct Case
    {
        double from, to;
    };
    // Whole rates with few phases (the kernels repeat) and a rate whose phases never do.
    for (const Case c : { Case { 44100.0, 48000.0 }, Case { 48000.0, 44100.0 }, Case { 44100.0, 48000.7 }, Case { 48000.0, 96000.0 } })
    {
        const auto in = sine (8820, 1000.0, c.from);
        const auto out = dsp::resample (in.data(), (int) in.size(), c.from, c.to, 32, 8.0, 0.95);
        // The length is the exact ratio rounded to the nearest sample: 8820 samples from 44100 to
        // 48000 Hz give 9600.
        ASSERT_EQ ((long long) out.size(), std::llround (in.size() * c.to / c.from)) << c.from << " -> " << c.to;

        const double ratio = c.to / c.from;
        // Leaves out 200 samples at each end, where the kernel reaches past the input. Adding to
        // l, rather than subtracting from the unsigned size, avoids a wrap on short output.
        for (size_t l = 200; l + 200 < out.size(); l += 7)
        {
            // Sample centres are aligned, not first samples: at twice the rate, outputs 0 and 1
            // lie at -0.25 and 0.25, on either side of input 0. Without the half-sample terms the
            // expected sine would be shifted.
            const double t = ((double) l + 0.5) / ratio - 0.5; // in input samples
            const double expected = 0.5 * std::sin (2.0 * pi * 1000.0 * t / c.from);
            ASSERT_NEAR (out[l], expected, 2e-3) << c.from << " -> " << c.to << " at " << l;
        }
    }

    // Each output is normalised by its kernel's sum: a constant passes at unity gain.
    std::vector<float> dc (500, 0.7f);
    const auto level = dsp::resample (dc.data(), 500, 44100.0, 48000.0, 32, 8.0, 0.95);
    for (size_t l = 40; l + 40 < level.size(); ++l)
        ASSERT_NEAR (level[l], 0.7f, 1e-5f) << l;

    EXPECT_EQ (dsp::resample (dc.data(), 1, 1000.0, 2000.0, 32, 8.0, 0.95).size(), 2u);
}

TEST (Resample, RefusesWhatItCannotDo)
{
    std::vector<float> x (100, 0.1f);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Comparisons with NaN are false, so a plain test for a rate of zero or less would not catch
    // it.
    EXPECT_TRUE (dsp::resample (x.data(), 100, nan, 48000.0, 32, 8.0, 0.95).empty());
    EXPECT_TRUE (dsp::resample (x.data(), 100, 48000.0, 0.0, 32, 8.0, 0.95).empty());
    EXPECT_TRUE (dsp::resample (nullptr, 100, 44100.0, 48000.0, 32, 8.0, 0.95).empty());
    EXPECT_TRUE (dsp::resample (x.data(), 0, 44100.0, 48000.0, 32, 8.0, 0.95).empty());
    // 100 samples at 200,000 times the rate would be 20,000,000.
    EXPECT_TRUE (dsp::resample (x.data(), 100, 1.0, 200000.0, 32, 8.0, 0.95).empty()); // > 16,777,216 out
    EXPECT_TRUE (dsp::resample (x.data(), 100, 44100.0, 48000.0, 5000, 8.0, 0.95).empty());
    EXPECT_TRUE (dsp::resample (x.data(), 100, 44100.0, 48000.0, 32, 60.0, 0.95).empty());
    EXPECT_FALSE (dsp::resample (x.data(), 100, 44100.0, 48000.0, 32, -1.0, 7.0).empty()); // defaults stand in
}
