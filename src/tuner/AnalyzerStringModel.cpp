/*
 * Fits a stiff-string model to the partials assigned to one string and condenses them into a
 * single pitch with its uncertainty. Candidates become points in log frequency, where a partial
 * reads as the string's base frequency plus a small stretch. One method fits these and drops
 * outliers; the other replaces partials that coincide with something else by the model's
 * prediction, then averages. Pass 0 stores which partials are shared and what they weigh, and
 * later passes reuse this, so a string needs its pass 0 call first.
 */
#include "Analyzer.h"

#include <algorithm>
#include <cmath>

namespace tonewell::tuner
{
namespace
{
constexpr int maxFitPoints = Analyzer::maxHarmonics + 1;

bool usable (const Candidate& c) noexcept
{
    return c.active && ! c.aboveRange && std::isfinite (c.omegaVar);
}

FitPoint pointOf (const Candidate& c) noexcept
{
    FitPoint p;
    p.kSquared = (double) c.harmonic * c.harmonic;
    // Dividing by the harmonic number leaves just the stretch: a second partial at 2.002 times the
    // base gives log (1.001 x base).
    p.logRatio = std::log (c.omega / c.harmonic);
    // omegaVar / omega^2 is the variance of log omega to first order; the added floor stops a very
    // sharp partial from dominating the fit.
    p.variance = c.omegaVar / (c.omega * c.omega) + measurementFloorVar;
    p.active = 1;
    return p;
}
} // namespace

StringFit Analyzer::fitString (int s, int excluded) const noexcept
{
    FitPoint points[maxFitPoints];
    int n = 0;
    for (int i = 0; i < candidateCount && n < maxFitPoints; ++i)
    {
        const auto& c = candidates[i];
        if (i == excluded || c.string != s || ! usable (c))
            continue;
        points[n] = pointOf (c);
        // A pinned point still counts as active but is passed over in the outlier search below.
        points[n].pinned = c.harmonic == 1 && seeds[s].state == 1 ? 1 : 0;
        ++n;
    }

    StringFit fit = fitStiffString (points, n);
    if (! fit.ok || n == 0)
        return fit;

    // Drops the single worst point and refits, at most four times: one bad partial also distorts
    // the residuals of the good ones.
    for (int round = 0; round < 4; ++round)
    {
        int active = 0, outlier = -1;
        double worst = 5.0;
        for (int i = 0; i < n; ++i)
        {
            const auto& p = points[i];
            if (! p.active)
                continue;
            ++active;
            if (p.pinned)
                continue;
            // The log of f0 * sqrt (1 + B k^2): with B = 0.0001 and k = 10 the second term is
            // 0.00498, about 8.6 cents.
            const double model = fit.logF0 + 0.5 * std::log1p (fit.inharmonicity * p.kSquared);
            const double residual = std::abs (p.logRatio - model) / std::sqrt (p.variance + threeCentsVar);
            if (residual > worst)
            {
                worst = residual;
                outlier = i;
            }
        }
        if (outlier < 0 || active < 3)
            break;
        points[outlier].active = 0;
        fit = fitStiffString (points, n);
        if (! fit.ok)
            break;
    }
    return fit;
}

void Analyzer::estimateString (int s, int fundamental, double& hz, double& centsSd) noexcept
{
    const double tol = 3.5 * binStep;
    const double radiansPerHz = 2.0 * M_PI / analysisRate;
    FitPoint points[maxFitPoints];
    int n = 0, shared = 0;

    auto counts = [&] (const Candidate& c) {
        return c.string == s && usable (c) && c.omega > 0.0 && c.harmonic <= maxHarmonics;
    };

    for (int i = 0; i < candidateCount; ++i)
    {
        const auto& c = candidates[i];
        if (! counts (c))
            continue;
        const int k = c.harmonic;

        if (pass == 0)
        {
            // The weight grows with k^2: at equal amplitude partial 4 counts 16 times as much as
            // the fundamental, since an error in its frequency is divided by 4 in the pitch.
            const double a = k * candidateAmplitude (c);
            partialPower[s][k] = a * a;
            partialShared[s][k] = 0;

            // Another sounding string's partial on top of this one.
            for (int j = 0; j < candidateCount && ! partialShared[s][k]; ++j)
            {
                const auto& o = candidates[j];
                if (o.string >= 0 && o.string != s && o.active && seeds[o.string].state != 0
                    && std::abs (o.omega - c.omega) < tol)
                    partialShared[s][k] = 1;
            }

            // A multiple of a partial lying in the band of a string seeded on an explained
            // peak (that string may be sounding there).
            for (int m = 0; m < stringCount && ! partialShared[s][k]; ++m)
            {
                if (m == s || seeds[m].state != 2)
                    continue;
                const double bandLow = seeds[m].lowHz * radiansPerHz, bandHigh = seeds[m].highHz * radiansPerHz;
                for (int j = 0; j < candidateCount && ! partialShared[s][k]; ++j)
                {
                    const auto& r = candidates[j];
                    // r may belong to string s itself: if c lies in the band, it matches itself at
                    // q = 1. Omega must be positive because at zero the q loop would not end.
                    if (r.string < 0 || r.string == m || ! r.active || r.omega < bandLow || r.omega > bandHigh
                        || r.omega > c.omega + tol || ! (r.omega > 0.0))
                        continue;
                    for (int q = 1; q * r.omega <= c.omega + tol; ++q)
                        if (std::abs (q * r.omega - c.omega) < tol)
                        {
                            partialShared[s][k] = 1;
                            break;
                        }
                }
            }
        }

        if (partialShared[s][k])
            ++shared;
        else if (n < maxFitPoints)
            points[n++] = pointOf (c);
    }

    StringFit fit;
    // The model rests on unshared partials alone and is needed just when there are shared ones to
    // replace.
    if (shared > 0 && n > 0)
        fit = fitStiffString (points, n);
    if (pass == 0)
        stringHasShared[s] = fit.ok ? 1 : 0;

    double w = 0.0, y = 0.0, v = 0.0;
    for (int i = 0; i < candidateCount; ++i)
    {
        const auto& c = candidates[i];
        if (! counts (c) || ! (partialPower[s][c.harmonic] > 0.0))
            continue;
        const int k = c.harmonic;
        const double weight = partialPower[s][k];
        double logOmega, variance;
        if (fit.ok && partialShared[s][k])
        {
            logOmega = std::log ((double) k) + fit.logF0 + 0.5 * std::log1p (fit.inharmonicity * k * k);
            variance = fit.predictedLogVariance (k) + twoCentsVar;
        }
        else
        {
            logOmega = std::log (c.omega);
            variance = c.omegaVar / (c.omega * c.omega);
            if (c.expectedOmegaSd > 0.0 && c.expectedOmega > 0.0)
            {
                // Adds the precisions of prior and measurement in relative units: 1e8 and 1e8 give
                // a variance of 5e-9. The frequency itself stays as fitted.
                const double precision = std::pow (c.expectedOmega / c.expectedOmegaSd, 2.0);
                variance = 1.0 / (precision + 1.0 / variance);
            }
        }
        w += weight;
        y += weight * (logOmega - std::log ((double) k));
        // Numerator of the variance of a weighted mean; centsSd takes its root and divides by w.
        v += weight * weight * variance;
    }

    if (w > 0.0)
    {
        hz = std::exp (y / w) * analysisRate / (2.0 * M_PI);
        centsSd = std::sqrt (v) / w * centsPerNeper;
    }
    else
    {
        const auto& b = candidates[fundamental];
        hz = b.omega * analysisRate / (2.0 * M_PI);
        centsSd = std::sqrt (b.omegaVar) / b.omega * centsPerNeper;
    }
}
} // namespace tonewell::tuner
