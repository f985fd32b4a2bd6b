#pragma once

#include "chain/FilterMath.h"

#include <cmath>
#include <initializer_list>

namespace tonewell::dsp
{
// One second-order state-variable section (trapezoidal integrators). The output mixes
// the input, the band-pass and the low-pass with fixed weights, which gives high-pass,
// band-pass, low-pass or all-pass responses from the same state.
struct SvfSection
{
    double a1 = 0.0, a2 = 0.0, a3 = 0.0;
    double wIn = 0.0, wBand = 0.0, wLow = 1.0;
    double h1 = 0.0, h2 = 0.0;

    // Corner in Hz (already limited by the caller), damping k (sqrt 2 for Butterworth).
    void design (double hz, double k, double rate) noexcept
    {
        const double g = cmath::tan (3.141592653589793 * hz / rate);
        a1 = 1.0 / (1.0 + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }

    double run (double x) noexcept
    {
        const double diff = x - h2;
        const double band = a1 * h1 + a2 * diff;
        const double low = h2 + a2 * h1 + a3 * diff;
        h1 = 2.0 * band - h1;
        h2 = 2.0 * low - h2;
        return wIn * x + wBand * band + wLow * low;
    }

    void clear() noexcept { h1 = h2 = 0.0; }

    // Non-finite or denormal-sized states become 0.
    void flush() noexcept
    {
        for (double* h : { &h1, &h2 })
            if (! std::isfinite (*h) || std::fabs (*h) < 1e-15)
                *h = 0.0;
    }
};
} // namespace tonewell::dsp
