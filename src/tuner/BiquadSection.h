/*
 * Computes low-pass and high-pass coefficients and runs them one sample at a time. Coefficients
 * and memory are separate, so one section can serve several signals, each with its own state.
 */
#pragma once

#include <cmath>

namespace tonewell::tuner
{
// One cookbook biquad section, normalised (a0 = 1), run in transposed direct form II.
struct BiquadSection
{
    // The defaults pass the input through unchanged.
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;

    static BiquadSection lowpass (double cutoffHz, double q, double rate) noexcept
    {
        const double w = 2.0 * M_PI * cutoffHz / rate;
        const double cw = std::cos (w), alpha = std::sin (w) / (2.0 * q), norm = 1.0 + alpha;
        // Numerator and denominator both sum to 2 (1 - cw) / norm, so the gain at 0 Hz is 1.
        return { (1.0 - cw) * 0.5 / norm, (1.0 - cw) / norm, (1.0 - cw) * 0.5 / norm,
                 -2.0 * cw / norm, (1.0 - alpha) / norm };
    }

    static BiquadSection highpass (double cutoffHz, double q, double rate) noexcept
    {
        const double w = 2.0 * M_PI * cutoffHz / rate;
        const double cw = std::cos (w), alpha = std::sin (w) / (2.0 * q), norm = 1.0 + alpha;
        // The numerator sums to zero, which blocks 0 Hz.
        return { (1.0 + cw) * 0.5 / norm, -(1.0 + cw) / norm, (1.0 + cw) * 0.5 / norm,
                 -2.0 * cw / norm, (1.0 - alpha) / norm };
    }
};

// Filter memory of one section.
struct BiquadState
{
    double s1 = 0.0, s2 = 0.0;

    double process (const BiquadSection& c, double x) noexcept
    {
        const double y = c.b0 * x + s1;
        // Needs the old s2, so it must run before s2 is replaced.
        s1 = c.b1 * x - c.a1 * y + s2;
        s2 = c.b2 * x - c.a2 * y;
        return y;
    }
};
} // namespace tonewell::tuner
