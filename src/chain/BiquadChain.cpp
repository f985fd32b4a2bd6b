/*
 * Evaluates one second-order section on the unit circle: a frequency becomes an angle in radians
 * per sample, the angle a magnitude, and the magnitude decibels.
 */
#include "chain/BiquadChain.h"

#include <algorithm>
#include <cmath>

namespace tonewell::dsp
{
namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;
} // namespace

double biquadAngularFrequency (double frequencyHz, double rate) noexcept
{
    if (frequencyHz < 1.0)
        return twoPi / rate;
    return twoPi * std::min (frequencyHz, 0.499 * rate) / rate;
}

double biquadStageMagnitude (double b0, double b1, double b2, double a1, double a2, double w) noexcept
{
    // z^-1 = (c, s) and z^-2 = (c^2 - s^2, 2cs) on the unit circle.
    const double c = std::cos (w), s = -std::sin (w);
    const double z2re = c * c - s * s, z2im = 2.0 * c * s;
    const double nRe = b0 + b1 * c + b2 * z2re, nIm = b1 * s + b2 * z2im;
    const double dRe = 1.0 + a1 * c + a2 * z2re, dIm = a1 * s + a2 * z2im;
    const double den = dRe * dRe + dIm * dIm;
    // A zero denominator means a pole exactly at this frequency: the result is infinite unless the
    // numerator vanishes too. The negated test also catches a NaN denominator before the division.
    if (! (den > 0.0))
        return nRe != 0.0 || nIm != 0.0 ? HUGE_VAL : 0.0;
    // N / D = N conj(D) / |D|^2
    const double re = (nRe * dRe + nIm * dIm) / den;
    const double im = (nIm * dRe - nRe * dIm) / den;
    return std::hypot (re, im);
}

double biquadStageDb (double magnitude) noexcept
{
    return 20.0 * std::log10 (std::max (magnitude, 1e-12));
}
} // namespace tonewell::dsp
