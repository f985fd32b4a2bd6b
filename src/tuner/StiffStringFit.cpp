/*
 * Fits a stiff string's partials in log frequency by weighted Gauss-Newton on an offset c and the
 * inharmonicity B. A centring pass finds the best c for the prior B, then four rounds solve a 2x2
 * system for both. The result carries its covariance, which the two prediction methods use to
 * place any harmonic and say how uncertain it is.
 */
#include "StiffStringFit.h"

#include <algorithm>
#include <cmath>

namespace tonewell::tuner
{
double StringFit::predictedOmega (int k) const noexcept
{
    const double k2 = (double) k * k;
    // With B = 1e-4 and k = 10 the root is sqrt (1.01), so the partial lies about 8.6 cents above
    // ten times the fundamental.
    return k * std::exp (logF0) * std::sqrt (1.0 + inharmonicity * k2);
}

double StringFit::predictedLogVariance (int k) const noexcept
{
    const double k2 = (double) k * k;
    // r is the derivative of 0.5 ln(1 + B x) with respect to B; it carries the covariance of
    // (logF0, B) over to this harmonic.
    const double r = 0.5 * k2 / (1.0 + inharmonicity * k2);
    return r * r * varB + 2.0 * r * covLogF0B + varLogF0;
}

namespace
{
// Weighted mean of y - 0.5 ln(1 + B x); false when the weights do not add up to anything.
bool centre (const FitPoint* points, int n, double b, double& c) noexcept
{
    double sw = 0.0, sy = 0.0;
    for (int i = 0; i < n; ++i)
        if (points[i].active)
        {
            const double w = 1.0 / points[i].variance;
            sw += w;
            sy += w * (points[i].logRatio - 0.5 * std::log1p (b * points[i].kSquared));
        }
    // Written as a negated test so that a NaN sum fails too; c is then left untouched.
    if (! (sw > 0.0))
        return false;
    c = sy / sw;
    return true;
}
} // namespace

StringFit fitStiffString (const FitPoint* points, int n) noexcept
{
    StringFit fit;
    if (n < 1)
        return fit;

    double b = priorB, c = 0.0;
    if (! centre (points, n, b, c))
        return fit;

    for (int iteration = 0; iteration < 4; ++iteration)
    {
        // The prior enters as one more observation of B: its precision starts s2, and its pull
        // back towards priorB starts g. With a single active point det comes to w *
        // priorBPrecision, so the system can still be solved.
        double s0 = 0.0, s1 = 0.0, r0 = 0.0, s2 = priorBPrecision, g = (b - priorB) / -priorBVariance;
        for (int i = 0; i < n; ++i)
        {
            const auto& p = points[i];
            if (! p.active)
                continue;
            const double w = 1.0 / p.variance;
            const double r = 0.5 * p.kSquared / (b * p.kSquared + 1.0);
            const double e = p.logRatio - c - 0.5 * std::log1p (b * p.kSquared);
            s0 += w;
            s1 += r * w;
            r0 += e * w;
            s2 += r * r * w;
            g += e * r * w;
        }

        const double det = s0 * s2 - s1 * s1;
        if (! (det > 0.0))
            return fit;

        // Cramer's rule on [s0 s1; s1 s2] with right-hand side [r0; g]; c takes its half of the
        // same step only if B stays in range.
        const double nextB = b + (s0 * g - s1 * r0) / det;
        const bool last = iteration == 3;
        if (nextB >= 0.0 && nextB <= maxB)
        {
            c += (r0 * s2 - g * s1) / det;
            b = nextB;
            if (last)
            {
                fit.ok = 1;
                fit.logF0 = c;
                fit.inharmonicity = b;
                fit.varLogF0 = s2 / det;
                fit.covLogF0B = -s1 / det;
                fit.varB = s0 / det;
            }
        }
        else
        {
            // Once B is clamped the joint step for c no longer applies, so c is solved again for
            // that B. The weight sum does not depend on B and was positive above.
            b = std::clamp (nextB, 0.0, maxB);
            centre (points, n, b, c);
            if (last)
            {
                fit.ok = 1;
                fit.logF0 = c;
                fit.inharmonicity = b;
                // B counts as fixed at its limit here, so only the offset has variance.
                fit.varLogF0 = 1.0 / s0;
                fit.covLogF0B = 0.0;
                fit.varB = 0.0;
            }
        }
    }
    return fit;
}
} // namespace tonewell::tuner
