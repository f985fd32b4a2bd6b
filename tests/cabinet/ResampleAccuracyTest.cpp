// What a listener would hear of the rate converter the cabinet uses: a tone keeps its
// pitch and level, and nothing folds back from above the new band edge.
#include "cabinet/Resample.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace dsp = tonewell::dsp;

namespace
{
constexpr double pi = 3.14159265358979323846;

std::vector<float> tone (int n, double hz, double rate, double amplitude)
{
    std::vector<float> x ((size_t) n);
    for (int i = 0; i < n; ++i)
        x[(size_t) i] = (float) (amplitude * std::sin (2.0 * pi * hz * i / rate));
    return x;
}

// Amplitude of the component at `hz` in the middle of `x`, through a Blackman-Harris window
// (side lobes below -92 dB) normalised so that a sine of amplitude a reads a.
double amplitudeAt (const std::vector<float>& x, double hz, double rate, size_t skip)
{
    const size_t n = x.size() - 2 * skip;
    std::complex<double> sum;
    double windowSum = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        const double t = 2.0 * pi * (double) i / (double) (n - 1);
        const double w = 0.35875 - 0.48829 * std::cos (t) + 0.14128 * std::cos (2 * t) - 0.01168 * std::cos (3 * t);
        sum += w * (double) x[skip + i] * std::polar (1.0, -2.0 * pi * hz * (double) i / rate);
        windowSum += w;
    }
    return 2.0 * std::abs (sum) / windowSum;
}

// The frequency of a sine from its rising zero crossings (interpolated) in the middle of `x`.
double frequencyOf (const std::vector<float>& x, double rate, size_t skip)
{
    double first = -1.0, last = -1.0;
    int periods = -1;
    for (size_t i = skip; i + 1 + skip < x.size(); ++i)
        if (x[i] < 0.0f && x[i + 1] >= 0.0f)
        {
            const double at = (double) i + (double) x[i] / ((double) x[i] - (double) x[i + 1]);
            if (first < 0.0)
                first = at;
            last = at;
            ++periods;
        }
    return periods > 0 ? periods * rate / (last - first) : 0.0;
}

double db (double ratio) { return 20.0 * std::log10 (ratio); }
} // namespace

TEST (ResampleAccuracy, AOneKilohertzToneKeepsItsPitchAndLevelAcrossRates)
{
    struct Case
    {
        double from, to;
    };
    for (const Case c : { Case { 44100.0, 48000.0 }, Case { 48000.0, 44100.0 }, Case { 48000.0, 96000.0 }, Case { 96000.0, 48000.0 } })
    {
        const auto in = tone ((int) c.from, 1000.0, c.from, 0.5); // one second
        const auto out = dsp::resample (in.data(), (int) in.size(), c.from, c.to, 32, 8.0, 0.95);
        ASSERT_FALSE (out.empty());
        const size_t skip = (size_t) (0.05 * c.to);
        EXPECT_NEAR (frequencyOf (out, c.to, skip), 1000.0, 0.01) << c.from << " -> " << c.to;
        const double change = db (amplitudeAt (out, 1000.0, c.to, skip) / amplitudeAt (in, 1000.0, c.from, (size_t) (0.05 * c.from)));
        EXPECT_LT (std::abs (change), 0.05) << c.from << " -> " << c.to << ": " << change << " dB";
    }
}

TEST (ResampleAccuracy, NothingFoldsBackFromAboveTheNewBandEdge)
{
    // Going down, tones above the new band edge would fold back into the audible band.
    struct Case
    {
        double from, to, hz;
    };
    for (const Case c : { Case { 48000.0, 44100.0, 23500.0 }, Case { 48000.0, 44100.0, 30000.0 }, Case { 96000.0, 44100.0, 40000.0 },
                          Case { 96000.0, 48000.0, 29000.0 } })
    {
        const auto in = tone ((int) (c.from / 2), c.hz, c.from, 0.5);
        const auto out = dsp::resample (in.data(), (int) in.size(), c.from, c.to, 32, 8.0, 0.95);
        double folded = std::fmod (c.hz, c.to); // where it would land
        if (folded > c.to / 2.0)
            folded = c.to - folded;
        const double level = db (amplitudeAt (out, folded, c.to, (size_t) (0.05 * c.to)) / 0.5);
        EXPECT_LT (level, -80.0) << c.hz << " Hz at " << c.from << " -> " << c.to << " folds to " << folded << " Hz";
    }

    // Going up, the images of a 1 kHz tone stay out of the new band.
    const auto in = tone (44100, 1000.0, 44100.0, 0.5);
    const auto out = dsp::resample (in.data(), (int) in.size(), 44100.0, 48000.0, 32, 8.0, 0.95);
    for (const double image : { 48000.0 - 43100.0, 48000.0 - 45100.0 })
        EXPECT_LT (db (amplitudeAt (out, image, 48000.0, 2400) / 0.5), -80.0) << image;
}
