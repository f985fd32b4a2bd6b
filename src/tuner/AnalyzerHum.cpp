/*
 * Looks for mains hum in a quiet, steady stretch of recent samples and yields its fundamental in
 * Hz with a bit mask of the harmonics present. estimateHum chooses and transforms the stretch,
 * then tries 50 and 60 Hz, while isSteadyHarmonic judges the single peaks. That check reads the
 * spectrum, windows and stretch fields that estimateHum stores first. It runs from onsetTest at a
 * new pluck and from pull once a second of samples has passed since the last check; startAnalysis
 * copies the result, so an analysis under way keeps its own.
 */
#include "Analyzer.h"

#include "Radix2Fft.h"

#include <algorithm>
#include <cmath>

namespace tonewell::tuner
{
namespace
{
constexpr int maxHumPartials = 20;

int64_t nearest (double x) noexcept
{
    return (int64_t) std::llround (x);
}
} // namespace

double Analyzer::humSample (int64_t k) const noexcept
{
    // The same modulo as in consumeSample; k must lie within the last ringSize samples, or a newer
    // sample is returned in its place.
    return samplesRing[(size_t) ((uint64_t) k % ringSize)];
}

Analyzer::Complex Analyzer::singleBinDft (uint64_t start, int length, const double* window, double hz) const noexcept
{
    // One fixed rotation per sample replaces a sine and cosine each time. The work is not charged
    // here; callers add 8 per sample.
    const Complex rotation = std::polar (1.0, -2.0 * M_PI * hz / analysisRate);
    Complex phasor (1.0, 0.0), sum;
    for (int i = 0; i < length; ++i)
    {
        sum += window[i] * humSample ((int64_t) (start + (uint64_t) i)) * phasor;
        phasor *= rotation;
    }
    return sum;
}

double Analyzer::humMagnitudeAt (double hz) const noexcept
{
    // Frequencies outside the spectrum, such as a probe below 0 Hz, read the nearest edge bin.
    const auto bin = std::clamp<int64_t> (nearest (hz / humBinHz), 0, humFftSize / 2);
    return humMagnitude[(size_t) bin];
}

bool Analyzer::isSteadyHarmonic (double hz, double magnitude)
{
    const double t = humSec;
    // Probes 4 and 6 resolution widths to both sides, which is 8 and 12 Hz for a stretch of 0.5 s.
    // Averaging the two lowest keeps a strong string partial on one side from passing for
    // background.
    double near[4] = { humMagnitudeAt (hz - 4.0 / t), humMagnitudeAt (hz - 6.0 / t),
                       humMagnitudeAt (hz + 4.0 / t), humMagnitudeAt (hz + 6.0 / t) };
    std::sort (near, near + 4);
    const double background = 0.5 * (near[0] + near[1]) + 1e-12;

    // A factor of 3.16 is about 10 dB above the background.
    if (magnitude <= 3.16 * background)
        return false;
    // A sine of amplitude A peaks at A * humLength / 4 under the Hann window, so this asks for A
    // above a quarter of floorAmp.
    if (magnitude <= humLength * floorAmp * 0.25 * 0.25)
        return false;

    const int half = humLength / 2;
    workCounter += 8.0 * half;
    const double first = std::abs (singleBinDft (humStart, half, humHalfWindow.data(), hz));
    if (! (first > 0.0))
        return false;
    workCounter += 8.0 * half;
    const double second = std::abs (singleBinDft (humStart + (uint64_t) half, half, humHalfWindow.data(), hz));
    if (! (second > 0.0))
        return false;

    // The level may differ between the halves by an amount that shrinks as the peak stands out:
    // 0.6 dB at 20 times the background, about 3.3 dB at the threshold above. A decaying string
    // partial fails here.
    return std::abs (20.0 * std::log10 (second / first)) <= 10.0 * background / magnitude + 0.1;
}

void Analyzer::estimateHum()
{
    // Set before the early returns, so an unsuitable stretch is not tried again on every tick.
    lastHumCheckAt = sampleCount;
    const auto now = (int64_t) sampleCount;
    const double rate = analysisRate;

    // The stretch: 350 to 600 ms ending 50 ms before now, clear of the last pluck's attack.
    const int64_t end = std::max<int64_t> (0, now - nearest (0.05 * rate));
    int64_t start = std::max (std::max<int64_t> (0, end - nearest (0.6 * rate)),
                              std::max<int64_t> (0, now - (ringSize - 1)));
    // onsetTest calls in before it moves onsetAt, so this is still the previous pluck. At least
    // 0.5 s must have passed since then: 0.1 s skipped here, 0.35 s of stretch and 0.05 s at the
    // end.
    if (plucked)
        start = std::max (start, (int64_t) onsetAt + nearest (0.1 * rate));
    const int64_t length = end - start;
    if (length <= 0 || length < nearest (0.35 * rate))
        return;

    const auto L = (int) length;
    const int half = L / 2;
    double e1 = 0.0, e2 = 0.0;
    for (int k = 0; k < L; ++k)
    {
        const double x = humSample (start + k);
        (k < half ? e1 : e2) += x * x;
    }

    // Mean power must lie 35 dB below the recent peak. This return and the others for unsuitable
    // stretches keep the earlier estimate, while complete silence below clears it.
    if (lowPeakValid && (e1 + e2) / L > lowPeak * std::pow (10.0, -3.5))
        return; // not quiet enough next to the recent playing
    if (e1 + e2 <= 0.0)
    {
        humEstimateHz = 0.0;
        humEstimateMask = 0;
        return;
    }
    const double m1 = e1 / half + 1e-30, m2 = e2 / (L - half) + 1e-30;
    // The halves may differ by 0.25 dB in power: a ratio of 1.05 is 0.21 dB and passes, 1.06 is
    // just over and does not.
    if (std::abs (10.0 * std::log10 (m1 / m2)) > 0.25)
        return; // not steady

    // Zero padding to at least four times the stretch, unless maxFftSize caps it, gives the peak
    // search a finer grid.
    int n = 1;
    while (n < std::min (4 * L, maxFftSize))
        n <<= 1;
    for (int k = 0; k < L; ++k)
        humWindow[(size_t) k] = 0.5 - 0.5 * std::cos (2.0 * M_PI * k / L);
    for (int k = 0; k < half; ++k)
        humHalfWindow[(size_t) k] = 0.5 - 0.5 * std::cos (2.0 * M_PI * k / half);
    for (int k = 0; k < n; ++k)
        humSpectrum[(size_t) k] = k < L ? Complex (humWindow[(size_t) k] * humSample (start + k), 0.0) : Complex();
    workCounter += 2.5 * n * std::log2 ((double) n);
    radix2Forward (humSpectrum.data(), n, twiddles.data());
    for (int k = 0; k <= n / 2; ++k)
        humMagnitude[(size_t) k] = std::abs (humSpectrum[(size_t) k]);

    // isSteadyHarmonic and humMagnitudeAt read these fields, so they are set before the first peak
    // is judged.
    humStart = (uint64_t) start;
    humLength = L;
    humSec = L / rate;
    humBinHz = rate / n;
    humFftSize = n;
    const double b = humBinHz, T = humSec;

    double bestHz = 0.0, bestEnergy = 0.0;
    int bestCount = 0;
    uint32_t bestMask = 0;

    for (double mains : { 50.0, 60.0 })
    {
        HumPartial found[maxHumPartials];
        int count = 0;

        for (int j = 1; j <= maxHumPartials && j * mains <= maxAnalysisHz; ++j)
        {
            // The search width grows with the harmonic, as an error of the mains frequency does:
            // harmonic 3 of 50 Hz is sought from 149.1 to 150.9 Hz. The bounds keep both
            // neighbours of k inside the spectrum.
            const auto lo = std::max<int64_t> (1, (int64_t) std::ceil ((j * mains - 0.3 * j) / b));
            const auto hi = std::min<int64_t> (n / 2 - 1, (int64_t) std::floor ((j * mains + 0.3 * j) / b));
            int64_t peak = -1;
            for (int64_t k = lo; k <= hi; ++k)
            {
                const double m = humMagnitude[(size_t) k];
                if (m >= humMagnitude[(size_t) k - 1] && m >= humMagnitude[(size_t) k + 1]
                    && (peak < 0 || m > humMagnitude[(size_t) peak]))
                    peak = k;
            }
            if (peak < 0)
                continue;

            const double a = std::log (humMagnitude[(size_t) peak - 1] + 1e-300);
            const double c0 = std::log (humMagnitude[(size_t) peak] + 1e-300);
            const double c = std::log (humMagnitude[(size_t) peak + 1] + 1e-300);
            const double den = a - 2.0 * c0 + c;
            // Vertex of a parabola through three log magnitudes, in bins from the peak. Logs 0, 1
            // and 0.5 give den = -1.5 and delta = 1/6, towards the larger neighbour.
            const double delta = den < 0.0 ? std::clamp (0.5 * (a - c) / den, -0.5, 0.5) : 0.0;
            const double hz = (peak + delta) * b;
            const double amp = std::exp (c0 - 0.25 * (a - c) * delta);
            if (isSteadyHarmonic (hz, amp))
                found[count++] = { j, hz, amp };
        }

        // Weighted fit f = j B; drop the worst partial until all lie within 0.25 / T.
        double fundamental = 0.0;
        while (count > 0)
        {
            double num = 0.0, den = 0.0;
            for (int i = 0; i < count; ++i)
            {
                const double w = found[i].amp * found[i].amp;
                num += w * found[i].harmonic * found[i].hz;
                den += w * (double) found[i].harmonic * found[i].harmonic;
            }
            // Least squares weighted by power. With equal amplitudes, 50.1 Hz at harmonic 1 and
            // 150 Hz at harmonic 3 give (50.1 + 450) / 10 = 50.01 Hz.
            fundamental = num / den;
            int worst = 0;
            double worstDeviation = -1.0;
            for (int i = 0; i < count; ++i)
            {
                const double d = std::abs (found[i].hz - found[i].harmonic * fundamental);
                if (d > worstDeviation)
                {
                    worstDeviation = d;
                    worst = i;
                }
            }
            if (worstDeviation <= 0.25 / T)
                break;
            std::copy (found + worst + 1, found + count, found + worst);
            --count;
        }

        uint32_t mask = 0;
        double energy = 0.0;
        for (int i = 0; i < count; ++i)
        {
            // Bit h stands for harmonic h, so bit 0 stays unused and 20 harmonics fit in 32 bits.
            mask |= 1u << found[i].harmonic;
            energy += found[i].amp * found[i].amp;
        }

        // Fill in harmonics the peak search missed, by a probe at the exact multiple.
        if (count > 0)
            for (int h = 1; h <= maxHumPartials && h * fundamental <= maxAnalysisHz; ++h)
            {
                if ((mask & (1u << h)) != 0)
                    continue;
                workCounter += 8.0 * L;
                const double hz = h * fundamental;
                const double m = std::abs (singleBinDft (humStart, L, humWindow.data(), hz));
                // The probe uses the same window as the spectrum, so the magnitudes compare
                // directly. It must be at least as strong as the points 0.35 / T to either side,
                // which rejects the flank of a neighbouring peak.
                if (m >= humMagnitudeAt (hz - 0.35 / T) && m >= humMagnitudeAt (hz + 0.35 / T)
                    && isSteadyHarmonic (hz, m))
                {
                    mask |= 1u << h;
                    ++count;
                    energy += m * m;
                }
            }

        // More harmonics win, then more energy. The two series share lines such as 300 Hz,
        // harmonic 6 of 50 and 5 of 60; on an exact tie the 50 Hz result, tried first, stays.
        if (count > bestCount || (count == bestCount && energy > bestEnergy))
        {
            bestCount = count;
            bestEnergy = energy;
            bestHz = fundamental;
            bestMask = mask;
        }
    }

    humEstimateHz = bestCount > 0 ? bestHz : 0.0;
    humEstimateMask = bestCount > 0 ? bestMask : 0;
}
} // namespace tonewell::tuner
