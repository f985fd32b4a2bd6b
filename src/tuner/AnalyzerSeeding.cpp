/*
 * Turns the samples of one pass into starting candidates for the fit. seedPass() takes a windowed
 * FFT, estimates the noise, picks peaks, gathers already known frequencies as hints and then seeds
 * the strings in sorted order. Each seeded string adds its partials to the hints, so strings
 * seeded later treat those peaks as explained, which makes the order matter. The surviving seeds
 * and the measured hum harmonics finally become candidates.
 */
#include "Analyzer.h"

#include "Radix2Fft.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tonewell::tuner
{
namespace
{
int nearestInt (double x) noexcept
{
    return (int) std::lround (x);
}

double centsBetween (double hz, double reference) noexcept
{
    return 1200.0 * std::log2 (hz / reference);
}

} // namespace

// Returns false for a stretch below floorAmp, before any spectrum, peak or seed of the previous
// pass is replaced.
bool Analyzer::seedPass()
{
    const int half = windowLength / 2;
    const int n = pass == 0 ? windowLength : half;
    // The second half is aligned to the end of the window. With 1001 samples each half has 500 and
    // the second starts at offset 501, so the middle sample belongs to neither.
    const uint64_t start = pass == 2 ? windowStart + (uint64_t) (windowLength - half) : windowStart;
    usedWindow = n;

    double sumSquares = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double x = samplesRing[(start + (uint64_t) i) % ringSize];
        sumSquares += x * x;
    }
    // Testing n first avoids dividing by zero.
    if (n <= 0 || std::sqrt (sumSquares / n) < floorAmp)
    {
        passHadSignal[pass] = 0;
        return false;
    }

    // The order is fixed: findPeaks() needs the noise level, and seeding needs both the peaks and
    // the hints.
    transformPass (start, n);
    estimateNoise();
    findPeaks();
    collectHints();

    for (int order = 0; order < stringCount; ++order)
        seedString (sortedStrings[order], order);

    layOutCandidates();
    passHadSignal[pass] = 1;
    return true;
}

void Analyzer::transformPass (uint64_t start, int n) noexcept
{
    int m = 1;
    // Picks the smallest power of two that is at least twice the window, so n = 3000 gives 8192
    // and the rest is filled with zeros. The cap by maxFftSize can make the padding smaller.
    while (m < 2 * n)
        m <<= 1;
    m = std::min (m, maxFftSize);
    fftSize = m;

    for (int i = 0; i < m; ++i)
    {
        if (i < n)
        {
            // A Hann window, which lowers distant side lobes at the price of a wider main lobe.
            const double w = 0.5 - 0.5 * std::cos (2.0 * M_PI * i / n);
            spectrum[(size_t) i] = Complex (w * samplesRing[(start + (uint64_t) i) % ringSize], 0.0);
        }
        else
        {
            spectrum[(size_t) i] = Complex();
        }
    }
    workCounter += 2.5 * m * std::log2 ((double) m);
    radix2Forward (spectrum.data(), m, twiddles.data());
    for (int k = 0; k <= m / 2; ++k)
        magnitudes[(size_t) k] = std::abs (spectrum[(size_t) k]);

    // Based on the window length n and not on the FFT size, because zero padding adds bins but no
    // resolution.
    binStep = 2.0 * M_PI / n;
    binStepCos = std::cos (binStep);
    binStepSin = std::sin (binStep);
}

void Analyzer::estimateNoise() noexcept
{
    const int m = fftSize;
    const double rate = analysisRate;
    const int lo = std::max (1, nearestInt (18.0 * m / rate));
    const int hi = std::min (m / 2 - 1, nearestInt ((maxAnalysisHz + 20.0) * m / rate));

    int count = 0;
    double pMax = 0.0;
    for (int k = lo; k <= hi; ++k)
    {
        const double p = magnitudes[(size_t) k] * magnitudes[(size_t) k];
        scratch[(size_t) count++] = p;
        pMax = std::max (pMax, p);
    }

    double q = 0.0;
    if (count > 0)
    {
        // For exponentially distributed power the 30th percentile is -ln(0.7) = 0.357 times the
        // mean. A low percentile is barely affected by the strong partials that fill the top of
        // the range. nth_element reorders scratch, not the magnitudes.
        const auto at = scratch.begin() + (int) (0.3 * count);
        std::nth_element (scratch.begin(), at, scratch.begin() + count);
        q = *at;
    }
    // The 30th percentile of exponentially distributed noise power, turned into its mean.
    noisePower = std::max (1e-14 * pMax + 1e-30, q / 0.357);
    // noisePower has a small positive floor, so noiseMag is above zero even if the band is empty
    // or holds only zeros.
    noiseMag = std::sqrt (noisePower);
    // Rescaled by half the padding ratio: the factor is 1 when the FFT is twice the window and
    // about 1.37 for n = 3000 and m = 8192.
    fitNoise = std::max (1e-7 * pMax, noisePower) * 0.5 * m / usedWindow;
}

void Analyzer::findPeaks() noexcept
{
    const int m = fftSize;
    const double rate = analysisRate;
    const double* mag = magnitudes.data();
    peakCount = 0;
    maxPeakAmp = 0.0;

    const int lo = std::max (2, nearestInt (18.0 * m / rate));
    const int hi = std::min (m / 2 - 2, nearestInt ((20.0 + maxAnalysisHz) * m / rate));
    for (int k = lo; k <= hi && peakCount < maxPeaks; ++k)
    {
        // Strict on the left and not on the right, so two equal neighbouring bins give one peak,
        // at the lower bin.
        if (! (mag[k - 1] < mag[k] && mag[k] >= mag[k + 1] && mag[k] > 2.0 * noiseMag))
            continue;
        // The tiny offset keeps the logarithm finite when a neighbouring bin is zero.
        const double a = std::log (mag[k - 1] + 1e-300), c = std::log (mag[k]), b = std::log (mag[k + 1] + 1e-300);
        const double d = a - 2.0 * c + b;
        // Vertex of a parabola through the three log magnitudes. With a = -1, c = 0 and b = -0.5,
        // d is -1.5 and delta about 0.17, towards the stronger neighbour. A curve that does not
        // bend down gives no shift.
        const double delta = d < 0.0 ? std::clamp (0.5 * (a - b) / d, -0.5, 0.5) : 0.0;
        auto& p = peaks[peakCount++];
        p.hz = (k + delta) * rate / m;
        p.amp = std::exp (c - 0.25 * (a - b) * delta);
        p.valid = 1;
        maxPeakAmp = std::max (maxPeakAmp, p.amp);
    }

    // Side lobes: a weak peak 2 to 14 window bins from a much stronger one. Peaks ascend
    // in frequency, so only neighbours within 14 bins need a look.
    const double binsPerHz = usedWindow / rate;
    for (int j = 0; j < peakCount; ++j)
    {
        bool sideLobe = false;
        for (int dir : { -1, 1 })
            for (int k = j + dir; k >= 0 && k < peakCount && ! sideLobe; k += dir)
            {
                const double d = std::abs (peaks[j].hz - peaks[k].hz) * binsPerHz;
                if (d > 14.0)
                    break;
                if (peaks[k].amp > peaks[j].amp && d >= 2.0)
                {
                    // The limit falls with the cube of the distance: 0.18 of the stronger peak up
                    // to 2.5 bins away, but only 0.0225 at 5 bins.
                    const double ratio = 2.5 / std::max (2.5, d);
                    sideLobe = peaks[j].amp < 0.18 * ratio * ratio * ratio * peaks[k].amp;
                }
            }
        if (sideLobe)
            peaks[j].valid = 0;
    }

    // A usable peak must be within 50 dB of the strongest, which is a factor of about 0.0032, and
    // also stand clear of the noise.
    peakAmpThreshold = std::max (maxPeakAmp * std::pow (10.0, -50.0 / 20.0), 5.6 * noiseMag);
}

void Analyzer::collectHints() noexcept
{
    hintCount = 0;
    // Bit k of humMask stands for harmonic k. Hum goes in first, so it keeps its place when the
    // table fills up.
    if (humHz > 0.0)
        for (int k = 1; k <= maxHumHarmonics && hintCount < maxHints; ++k)
            if ((humMask & (1u << k)) != 0)
            {
                hints[hintCount] = k * humHz;
                hintIsPrior[hintCount++] = 1;
            }

    for (int s = 0; s < stringCount; ++s)
        if (hintHz[s] > 0.0)
            for (int j = 1; j * hintHz[s] <= maxAnalysisHz && hintCount < maxHints; ++j)
            {
                hints[hintCount] = j * hintHz[s];
                hintIsPrior[hintCount++] = 1;
            }
}

// Tells whether a known frequency explains hz. When priorOnly is given, it is set only if there is
// a match and each match was known before seeding.
bool Analyzer::nearHint (double hz, bool* priorOnly) const noexcept
{
    const double bin = analysisRate / usedWindow;
    bool near = false, onlyPrior = true;
    // No early exit at the first match, because a later hint may come from a string and clear
    // onlyPrior.
    for (int i = 0; i < hintCount; ++i)
        if (std::abs (hz - hints[i]) < 0.002 * hz + 1.5 * bin)
        {
            near = true;
            onlyPrior = onlyPrior && hintIsPrior[i] != 0;
        }
    if (priorOnly != nullptr)
        *priorOnly = near && onlyPrior;
    return near;
}

void Analyzer::seedString (int s, int order) noexcept
{
    auto& seed = seeds[s];
    seed = StringSeed();
    const double f = openHz[s];
    // The band reaches 220 cents either way, a factor of about 1.135.
    const double wide = std::pow (2.0, 220.0 / 1200.0);

    seed.lowHz = f / wide;
    // The geometric mean is the midpoint in pitch, so neighbours can't claim the same region. For
    // strings at 100 and 121 Hz the border is 110 Hz. This needs sortedStrings in ascending order
    // of openHz.
    if (order > 0)
        seed.lowHz = std::max (seed.lowHz, std::sqrt (openHz[sortedStrings[order - 1]] * f));
    seed.highHz = f * wide;
    if (order + 1 < stringCount)
        seed.highHz = std::min (seed.highHz, std::sqrt (openHz[sortedStrings[order + 1]] * f));

    // Two separate choices: the loudest peak that no hint explains, or else the explained peak
    // closest in pitch to the target and at most 100 cents away.
    int unexplained = -1, explained = -1;
    double explainedCents = 0.0;
    for (int i = 0; i < peakCount; ++i)
    {
        const auto& p = peaks[i];
        if (! p.valid || p.hz < seed.lowHz || p.hz > seed.highHz || p.amp < peakAmpThreshold)
            continue;
        if (! nearHint (p.hz, nullptr))
        {
            if (unexplained < 0 || p.amp > peaks[unexplained].amp)
                unexplained = i;
        }
        else
        {
            const double cents = std::abs (centsBetween (p.hz, f));
            if (cents <= 100.0 && (explained < 0 || cents < explainedCents))
            {
                explained = i;
                explainedCents = cents;
            }
        }
    }

    double fundamental = 0.0;
    if (unexplained >= 0)
    {
        fundamental = peaks[unexplained].hz;
        seed.state = 1;
    }
    else
    {
        // The octave route: a strong second partial where no other string sounds.
        const double octaveLow = 2.0 * f * std::pow (2.0, -110.0 / 1200.0);
        // Another string tuned inside this range could produce the peak itself, so the octave
        // route is then closed.
        const double octaveHigh = 2.0 * f * std::pow (2.0, 110.0 / 1200.0);
        bool octaveFree = true;
        for (int j = 0; j < stringCount; ++j)
            if (j != s && openHz[j] >= octaveLow && openHz[j] <= octaveHigh)
                octaveFree = false;

        int octave = -1;
        const double bin = analysisRate / usedWindow;
        if (octaveFree)
            for (int i = 0; i < peakCount; ++i)
            {
                const auto& p = peaks[i];
                if (! p.valid || p.hz < octaveLow || p.hz > octaveHigh || p.amp < peakAmpThreshold
                    || nearHint (p.hz, nullptr) || nearMainsMultiple (p.hz, bin))
                    continue;
                if (octave < 0 || p.amp > peaks[octave].amp)
                    octave = i;
            }

        if (octave >= 0)
        {
            // The factor equals sqrt(1.0001 / 1.0004), the same slight stretch that
            // captureStrings() uses, so a peak at 200 Hz gives a fundamental of about 99.985 Hz.
            fundamental = 0.5 * peaks[octave].hz * 0.9998500487333184;
            seed.state = 1;
        }
        else if (explained >= 0)
        {
            fundamental = peaks[explained].hz;
            // State 2 marks the string's candidates as hinted, which gives their clusters a second
            // starting point in the fit.
            seed.state = 2;
            bool priorOnly = false;
            nearHint (fundamental, &priorOnly);
            seed.hintOnly = priorOnly ? 1 : 0;
        }
    }

    if (seed.state == 0)
        return;

    // Tracking must come first, since it fills the seedPartialHz entries that are added as hints
    // below.
    trackHarmonics (s, fundamental);
    for (int k = 1; k <= seed.partialCount && hintCount < maxHints; ++k)
    {
        hints[hintCount] = seedPartialHz[s][k];
        hintIsPrior[hintCount++] = 0;
    }
}

// Walks up the harmonics from f1, predicting each from the fit so far and feeding the peak it
// finds back in, so the prediction sharpens as k grows.
void Analyzer::trackHarmonics (int s, double f1) noexcept
{
    auto& seed = seeds[s];
    const double binsPerHz = usedWindow / analysisRate;
    // At least one partial is kept, even when f1 lies above maxAnalysisHz.
    seed.partialCount = std::clamp ((int) std::floor (maxAnalysisHz / f1), 1, maxHarmonics);
    seedPartialHz[s][1] = f1;

    // Weighted linear fit of ln(f_k / k) = lnF0 + x_k B, x_k = k^2 / 2, with the prior on B.
    double a00 = 0.0, a01 = 0.0, a11 = priorBPrecision, r0 = 0.0, r1 = priorBPrecision * priorB;
    // Starting a11 and r1 from the prior lets a single partial determine both unknowns: after the
    // first observation the determinant is its weight times priorBPrecision, not zero.
    double lnF0 = 0.0, b = priorB, varLnF0 = 0.0, cov = 0.0, varB = priorBVariance;

    auto observe = [&] (double hz, int k, double sdBins) {
        // Turns an error in window bins into a relative one, which is the error of the logarithm.
        // At 200 Hz with one bin per Hz, 0.4 bins become 0.002.
        const double sd = sdBins / (hz * binsPerHz);
        const double w = 1.0 / (sd * sd), x = 0.5 * k * k, y = std::log (hz / k);
        a00 += w;
        a01 += w * x;
        a11 += w * x * x;
        r0 += w * y;
        r1 += w * x * y;
    };
    auto solve = [&]() {
        const double det = a00 * a11 - a01 * a01;
        // Written as a negation so that a NaN determinant also fails.
        if (! (det > 0.0))
            return false;
        lnF0 = (a11 * r0 - a01 * r1) / det;
        b = std::clamp ((a00 * r1 - a01 * r0) / det, 0.0, maxB);
        varLnF0 = a11 / det;
        cov = -a01 / det;
        varB = a00 / det;
        return true;
    };

    // The fundamental is taken as accurate to 0.1 bins, later partials to 0.4, so the first one
    // anchors the fit.
    observe (f1, 1, 0.1);
    if (! solve())
    {
        b = priorB;
        lnF0 = std::log (f1) - 0.5 * std::log (1.0001);
        varB = priorBVariance;
        varLnF0 = cov = 0.0;
    }

    for (int k = 2; k <= seed.partialCount; ++k)
    {
        const double predicted = std::exp (lnF0) * k * std::sqrt (1.0 + b * k * k);
        if (peakCount == 0)
        {
            seedPartialHz[s][k] = predicted;
            continue;
        }

        const double x = 0.5 * k * k;
        // Error of lnF0 + x B, including the covariance of the two. The max() stops rounding from
        // putting a negative value under the root.
        const double sigma = std::sqrt (std::max (0.0, varB * x * x + 2.0 * cov * x + varLnF0));
        // Never narrower than 0.6 window bins, so a confident fit can still match a peak that is
        // slightly off.
        const double tolerance = std::max (2.5 * sigma * predicted, 0.6 / binsPerHz);
        int nearest = -1;
        double nearestDistance = 0.0;
        for (int i = 0; i < peakCount; ++i)
        {
            const auto& p = peaks[i];
            const double d = std::abs (p.hz - predicted);
            if (! p.valid || p.amp <= 3.0 * noiseMag || d > tolerance)
                continue;
            if (nearest < 0 || d < nearestDistance)
            {
                nearest = i;
                nearestDistance = d;
            }
        }

        if (nearest >= 0)
        {
            seedPartialHz[s][k] = peaks[nearest].hz;
            observe (peaks[nearest].hz, k, 0.4);
            const double keep[5] = { lnF0, b, varLnF0, cov, varB };
            if (! solve())
            {
                lnF0 = keep[0];
                b = keep[1];
                varLnF0 = keep[2];
                cov = keep[3];
                varB = keep[4];
            }
        }
        else
        {
            // A partial without a peak stays at its predicted place and still becomes a candidate,
            // but it adds nothing to the fit.
            seedPartialHz[s][k] = predicted;
        }
    }
}

// Strings come before hum, so hum partials are the first to be left out when maxCandidates is
// reached.
void Analyzer::layOutCandidates() noexcept
{
    candidateCount = 0;
    const double rate = analysisRate;
    const double infinity = std::numeric_limits<double>::infinity();

    for (int s = 0; s < stringCount; ++s)
    {
        const auto& seed = seeds[s];
        if (seed.state == 0)
            continue;
        for (int k = 1; k <= seed.partialCount && candidateCount < maxCandidates; ++k)
        {
            auto& c = candidates[candidateCount++];
            c = Candidate();
            c.string = s;
            c.harmonic = k;
            c.nearHint = seed.state == 2 ? 1 : 0;
            c.aboveRange = seedPartialHz[s][k] > 1.02 * partialCeilingHz ? 1 : 0;
            c.active = 1;
            c.omega = 2.0 * M_PI * seedPartialHz[s][k] / rate;
            // Starts from a time constant of 1.5 seconds; at 8000 samples per second that is
            // 1/12000 per sample.
            c.decay = 1.0 / (1.5 * rate);
            // The full range from 0 to pi is provisional; formClusters() narrows it to the
            // cluster's band.
            c.omegaLow = 0.0;
            c.omegaHigh = M_PI;
            c.omegaVar = infinity;
        }
    }

    if (humHz > 0.0)
        for (int k = 1; k <= maxHumHarmonics && candidateCount < maxCandidates; ++k)
        {
            if ((humMask & (1u << k)) == 0 || k * humHz > maxAnalysisHz)
                continue;
            auto& c = candidates[candidateCount++];
            c = Candidate();
            c.string = -1;
            c.harmonic = k;
            c.active = 1;
            c.omega = c.expectedOmega = 2.0 * M_PI * k * humHz / rate;
            // The deviation is 0.06 Hz per harmonic number, so harmonic 5 is allowed 0.3 Hz.
            c.expectedOmegaSd = 2.0 * M_PI * 0.06 * k / rate;
            // expectedDecay stays 0, as hum is steady. One deviation corresponds to a fall by
            // e^-0.3, to about 74 percent, over the window.
            c.expectedDecaySd = 0.3 / usedWindow;
            c.omegaLow = 0.0;
            c.omegaHigh = M_PI;
            c.omegaVar = infinity;
        }
}
} // namespace tonewell::tuner
