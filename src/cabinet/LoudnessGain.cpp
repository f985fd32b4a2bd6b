/*
 * Computes a levelling gain from the spectrum of an impulse response. The start of the response is
 * zero-padded and transformed, its bin powers are averaged under a frequency weighting, and the
 * mean is turned into a limited gain.
 */
#include "cabinet/LoudnessGain.h"

#include "cabinet/ComplexFft.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace tonewell
{
namespace
{
constexpr int largestTransform = 1 << 21;

int transformSizeFor (int analysed)
{
    // At least twice the analysed length, rounded up to a power of two: 48000 samples ask for
    // 96000 and get 131072.
    const int wanted = std::min (2 * analysed, largestTransform);
    int n = 256;
    while (n < wanted)
        n <<= 1;
    return n;
}

double weightAt (double hz, LoudnessWeighting weighting)
{
    if (weighting == LoudnessWeighting::guitar)
    {
        const double r = hz / 2000.0;
        return 1.0 / (1.0 + r * r);
    }
    const double high = hz / 120.0;
    // Divides by hz, so the caller must not pass 0; its loop starts at bin 1.
    const double low = 40.0 / hz;
    return 1.0 / ((1.0 + high * high * high * high) * (1.0 + low * low * low * low));
}
} // namespace

float loudnessGain (const float* samples, int count, double rate, LoudnessWeighting weighting)
{
    // Written as a negated comparison so that a NaN rate is refused too.
    if (samples == nullptr || count <= 0 || ! (rate > 0.0))
        return 1.0f;

    const int analysed = static_cast<int> (std::min<double> (count, std::lround (rate)));
    const int n = transformSizeFor (analysed);
    std::vector<std::complex<double>> spectrum (static_cast<size_t> (n));
    // The transform size is capped, so a very long analysis could exceed the buffer without this
    // limit.
    const int taken = std::min (analysed, n);
    for (int i = 0; i < taken; ++i)
        spectrum[static_cast<size_t> (i)] = { samples[i], 0.0 };
    cabir::synth::fft (spectrum, false);

    // DC never counts; the guitar weighting keeps the Nyquist bin, the bass one drops it.
    const int lastBin = weighting == LoudnessWeighting::guitar ? n / 2 : n / 2 - 1;
    double weightedPower = 0.0;
    double weightSum = 0.0;
    for (int k = 1; k <= lastBin; ++k)
    {
        const auto& bin = spectrum[static_cast<size_t> (k)];
        const double power = bin.real() * bin.real() + bin.imag() * bin.imag();
        const double w = weightAt (k * rate / n, weighting);
        weightedPower += w * power;
        weightSum += w;
    }

    const double mean = weightSum > 0.0 ? weightedPower / weightSum : 0.0;
    if (mean < 1e-6)
        return 1.0f; // an almost silent response is not raised
    // A mean power of 0.01 gives +20 dB, a gain of 10; 0.0001 would give +40 dB and is held at
    // +30.
    const float db = std::clamp (-10.0f * std::log10 (static_cast<float> (mean)), -30.0f, 30.0f);
    return std::pow (10.0f, db / 20.0f);
}
} // namespace tonewell
