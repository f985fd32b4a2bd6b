/*
 * Judges one string per call and writes its reading for the current pass. Cheap or decisive tests
 * come first: level, a refit without the string, a fundamental inside its band, and coincidence
 * with other strings. Then come hum, overtones of a lower tone and disagreement with the string's
 * own upper partials. What survives gets a pitch estimate, which must also be precise enough. The
 * candidates, clusters and string amplitudes must be final before the first verdict of a pass, and
 * doubtful steady tones may ask for another run through a retry hint.
 */
#include "Analyzer.h"

#include <algorithm>
#include <cmath>

namespace tonewell::tuner
{
// Compares with the nearest multiple of 50 and of 60 Hz, with a reach that widens with the
// multiple: 99.5 Hz is 0.5 Hz from 2 x 50, inside 0.6 Hz, so it matches.
bool nearMainsMultiple (double hz, double tol) noexcept
{
    for (double mains : { 50.0, 60.0 })
    {
        const auto r = (int) std::lround (hz / mains);
        if (r >= 1 && std::abs (hz - mains * r) < std::max (0.3 * r, tol))
            return true;
    }
    return false;
}

bool Analyzer::isHumHarmonic (double hz, double tol) const noexcept
{
    if (humHz <= 0.0)
        return false;
    const auto k = (int) std::lround (hz / humHz);
    // The range test on k must stay ahead of the shift, which needs a valid bit number. The reach
    // grows with k because an error in humHz is multiplied by k.
    return k >= 1 && k <= maxHumHarmonics && (humMask & (1u << k)) != 0 && std::abs (hz - k * humHz) < 0.06 * k + tol;
}

// True when at least two upper partials sit on whole multiples of the fundamental and barely
// decay. A stiff string stretches its partials, so such a tone is unlikely to be one. The
// fundamental's variance must be finite.
bool Analyzer::isExactlyHarmonic (int s, int fundamental) const noexcept
{
    const auto& b = candidates[fundamental];
    const double ub = std::sqrt (b.omegaVar) / b.omega * centsPerNeper;
    int count = 0;
    for (int i = 0; i < candidateCount; ++i)
    {
        const auto& c = candidates[i];
        if (c.string != s || ! c.active || c.aboveRange || c.harmonic < 2 || ! std::isfinite (c.omegaVar))
            continue;
        const double ui = std::sqrt (c.omegaVar) / c.omega * centsPerNeper;
        // Too vague to speak for or against, so it neither counts nor rejects.
        if (ui > 0.5)
            continue;
        const double offset = std::abs (centsPerNeper * std::log (c.omega / (c.harmonic * b.omega)));
        // One stretched or decaying partial settles it. With errors of 0.04 and 0.03 cents the
        // reach is 3 x 0.05 + 0.03 = 0.18 cents.
        if (offset > 3.0 * std::sqrt (ui * ui + ub * ub) + 0.03 || c.decay * analysisRate >= 0.125)
            return false;
        ++count;
    }
    return count >= 2;
}

// Tests whether hz could be the 2nd or 3rd harmonic of a lower tone by looking for that tone's
// other partials. A frequency counts if it has a strong enough peak that no other sounding string
// explains.
bool Analyzer::isOvertoneOfLower (int s, double hz, double tol) const noexcept
{
    auto counts = [&] (double q) {
        if (q < 18.0 || q > maxAnalysisHz || nearMainsMultiple (q, tol))
            return false;
        // Three cents, but not less than tol: at 330 Hz three cents are 0.57 Hz.
        const double reach = std::max (3.0 * q / centsPerNeper, tol);
        bool peak = false;
        for (int i = 0; i < peakCount && ! peak; ++i)
            peak = peaks[i].valid && peaks[i].amp >= peakAmpThreshold && std::abs (peaks[i].hz - q) <= reach;
        if (! peak)
            return false;
        for (int i = 0; i < candidateCount; ++i)
        {
            const auto& c = candidates[i];
            if (c.string >= 0 && c.string != s && c.active && seeds[c.string].state != 0
                && std::abs (candidateHz (c) - q) <= reach)
                return false;
        }
        return true;
    };

    int halves = 0;
    // Multiples that fall on hz or its own harmonics are left out, as they prove nothing. For 220
    // Hz the places are 110, 330 and 550 Hz; 550 is 11 x 50 and drops out as a mains multiple, so
    // both others must have peaks.
    for (int m : { 1, 3, 5 })
        halves += counts (hz * m / 2.0) ? 1 : 0;
    if (halves >= 2)
        return true;

    int thirds = 0;
    for (int m : { 1, 2, 4, 5, 7 })
        thirds += counts (hz * m / 3.0) ? 1 : 0;
    return thirds >= 2;
}

//==============================================================================
bool Analyzer::leaveOneOutFails (int a) noexcept
{
    std::copy (candidates, candidates + candidateCount, candidateBackup);
    std::copy (clusters, clusters + clusterCount, clusterBackup);

    auto holdsString = [&] (const Cluster& cl) {
        for (int i = cl.first; i < cl.first + cl.count; ++i)
            if (candidates[i].string == a && candidates[i].active)
                return true;
        return false;
    };

    // Noted before the string is switched off, because holdsString looks for active candidates.
    bool involved[maxClusters] {};
    double with = 0.0, energy = 0.0, without = 0.0;
    const int spare = maxClusterMembers;
    for (int ci = 0; ci < clusterCount; ++ci)
    {
        const auto& cl = clusters[ci];
        if (! holdsString (cl))
            continue;
        involved[ci] = true;
        with += cl.residual;
        const int bins = std::max (0, std::min (cl.binHigh - cl.binLow + 1, maxClusterBins));
        for (int i = cl.first; i < cl.first + cl.count; ++i)
        {
            const auto& c = candidates[i];
            if (c.string != a || ! c.active)
                continue;
            synthPartial (spare, cl.binLow, bins, c.omega, c.decay, 2.0 * c.omega / binStep < 80.0);
            const Complex amp (c.ampRe, c.ampIm);
            for (int b = 0; b < bins; ++b)
                energy += std::norm (amp * shapeSlot (spare, 0)[b] + std::conj (amp) * shapeSlot (spare, 2)[b]);
        }
    }

    for (int i = 0; i < candidateCount; ++i)
        if (candidates[i].string == a)
            candidates[i].active = 0;

    for (int ci = 0; ci < clusterCount; ++ci)
    {
        if (! involved[ci])
            continue;
        const auto& cl = clusters[ci];
        for (int i = cl.first; i < cl.first + cl.count; ++i)
        {
            auto& c = candidates[i];
            if (c.string < 0 || ! c.active || c.expectedOmegaSd <= 0.0)
                continue;
            // Both limits are worked out before the old range is overwritten. If the prior and the
            // old range do not overlap, the new range shrinks to one point instead of turning
            // inside out.
            const double low = std::max (c.omegaLow, c.expectedOmega - 3.0 * c.expectedOmegaSd);
            const double high = std::min (c.omegaHigh, c.expectedOmega + 3.0 * c.expectedOmegaSd);
            c.omega = std::clamp (c.expectedOmega, c.omegaLow, c.omegaHigh);
            c.omegaLow = low;
            c.omegaHigh = std::max (low, high);
            c.ampRe = c.ampIm = 0.0;
        }
        fitCluster (ci, 20, false);
        without += clusters[ci].residual;
    }

    std::copy (candidateBackup, candidateBackup + candidateCount, candidates);
    std::copy (clusterBackup, clusterBackup + clusterCount, clusters);
    // With energy 200 and fitNoise 0.01 the string must lower the residual by more than max (0.5,
    // 2) = 2 to be kept.
    return without - with <= std::max (50.0 * fitNoise, 0.01 * energy);
}

void Analyzer::requestRetry (int s, double hz) noexcept
{
    // Hints are taken in the first pass alone, for strings with seed state 1, and the retry count
    // bounds how often this can repeat.
    if (pass == 0 && running && retryCount <= 2 && seeds[s].state == 1)
    {
        hintHz[s] = hz;
        retryRequested = 1;
    }
}

void Analyzer::judgeNextString()
{
    // Advances even when the verdict ends early, so the next call moves on to the next string.
    const int a = stringCursor++;
    auto& out = passReadings[pass].strings[a];
    out = StringReading();
    out.targetHz = (float) openHz[a];
    out.levelDb = stringAmp[a] > 0.0 ? (float) (20.0 * std::log10 (stringAmp[a])) : -200.0f;

    const auto& seed = seeds[a];
    if (seed.state == 0)
        return;
    // The state given when the string itself is not confirmed: 1 for a state 2 seed that is more
    // than a hint, otherwise 0.
    const uint8_t fallback = seed.state == 2 && seed.hintOnly == 0 ? 1 : 0;

    // 40 dB below the strongest string or 20 dB below the floor. This also spares quiet strings
    // the costly refit that follows.
    if (stringAmp[a] < std::max (0.01 * maxStringAmp, 0.1 * floorAmp))
    {
        out.state = fallback;
        return;
    }
    if (seed.state == 2 && leaveOneOutFails (a))
    {
        out.state = fallback;
        return;
    }

    int b = -1;
    for (int i = 0; i < candidateCount; ++i)
        if (candidates[i].string == a && candidates[i].harmonic == 1 && candidates[i].active)
            b = i;
    if (b < 0 || ! std::isfinite (candidates[b].omegaVar))
    {
        out.state = fallback;
        return;
    }

    const double rate = analysisRate, tol = 1.0 / windowSec;
    const double p = candidateHz (candidates[b]);
    if (p < 0.999 * seed.lowHz || p > 1.001 * seed.highHz)
    {
        out.state = fallback;
        return;
    }

    // Coincidence with a partial of another sounding string.
    for (int i = 0; i < candidateCount; ++i)
    {
        const auto& r = candidates[i];
        if (r.string < 0 || r.string == a || ! r.active || seeds[r.string].state == 0)
            continue;
        const double fr = candidateHz (r);
        const bool expected = r.expectedOmegaSd > 0.0;
        const double sr = expected ? r.expectedOmega * rate / (2.0 * M_PI) : fr;
        // The other partial is tested where it was fitted and where it was expected, as a fit can
        // be pulled towards its neighbour. The expected place gets 7 cents more: 1.33 Hz at 330
        // Hz.
        if (std::abs (p - fr) < tol || std::abs (p - sr) < tol + (expected ? 7.0 * sr / centsPerNeper : 0.0))
        {
            out.state = 1;
            return;
        }
    }

    const auto& fundamental = candidates[b];
    double u = std::sqrt (fundamental.omegaVar) / fundamental.omega * centsPerNeper;
    const double decayRate = fundamental.decay * rate;
    const bool steady = decayRate < 0.125;

    if (isHumHarmonic (p, tol))
    {
        if (steady)
            requestRetry (a, p);
        return;
    }
    // Being near a mains multiple is weaker evidence than matching the measured hum: a decaying
    // tone goes on if no mains hum is present.
    if (nearMainsMultiple (p, tol))
    {
        if (steady)
        {
            requestRetry (a, p);
            return;
        }
        if (mainsHumPresent)
            return;
    }
    else if (steady && isExactlyHarmonic (a, b))
    {
        requestRetry (a, p);
        return;
    }

    if (seed.state == 1 && isOvertoneOfLower (a, p, tol))
        return;

    // The fundamental is left out so that the upper partials can predict it independently.
    const StringFit fit = fitString (a, b);
    if (fit.ok)
    {
        // Derivative of 0.5 * log1p (B) with respect to B; v is then the variance of the predicted
        // log fundamental, including the covariance of both parameters.
        const double r = 0.5 / (1.0 + fit.inharmonicity);
        const double v = r * r * fit.varB + 2.0 * r * fit.covLogF0B + fit.varLogF0;
        const double offset = std::abs (centsPerNeper * (std::log (fundamental.omega) - fit.logF0
                                                          - 0.5 * std::log1p (fit.inharmonicity)));
        // Prediction and measurement errors of 8 and 6 cents allow 3 x 10 = 30 cents; small errors
        // still allow 15.
        if (offset > std::max (3.0 * std::sqrt (v * centsPerNeper * centsPerNeper + u * u), 15.0))
        {
            out.state = fallback;
            return;
        }
    }

    double hz = p;
    // Far from the open pitch the fundamental alone is reported, with its own uncertainty;
    // estimateString replaces both hz and u.
    if (std::abs (1200.0 * std::log2 (p / openHz[a])) <= 3.0 * u + 100.0)
        estimateString (a, b, hz, u);

    double limit = pass == 0 ? 0.5 : 1.415;
    if (stringHasShared[a])
        limit *= 2.0;
    // Too uncertain: the reading keeps its target and level but gets no pitch.
    if (u > limit)
        return;

    stringDecay[a] = decayRate;
    const double cents = 1200.0 * std::log2 (hz / openHz[a]);
    out.cents = (float) cents;
    out.hz = (float) hz;
    out.centsSd = (float) u;
    // 111 Hz against a target of 110 Hz is 15.7 cents, giving state 2.
    out.state = std::abs (cents) > 100.0 ? 3 : 2;
}
} // namespace tonewell::tuner
