#pragma once

// The chain designs its filters, smoothing coefficients and oscillators with these pure
// double-precision functions: plain polynomials on a reduced argument, so the designs do
// not depend on the platform's math library. e^x is exp2 (x * log2(e)).
namespace tonewell::dsp::cmath
{
inline constexpr double log2e = 1.4426950408889634;

// sin(x); NaN for |x| >= 2^24, infinities and NaN.
double sin (double x) noexcept;

// tan(x); NaN for |x| >= 2^24, infinities and NaN.
double tan (double x) noexcept;

// 2^x, exact powers of two for whole x, down into the subnormals.
double exp2 (double x) noexcept;

// log2(x) for x > 0; NaN for x < 0 or NaN, -infinity for 0, +infinity for +infinity.
double log2 (double x) noexcept;

// The one-pole smoothing coefficient e^(-1 / (seconds * rate)).
inline double onePoleCoefficient (double seconds, double rate) noexcept
{
    return exp2 (-log2e / (seconds * rate));
}
} // namespace tonewell::dsp::cmath
