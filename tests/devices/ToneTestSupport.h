/*
 * Evaluates digital filters on the unit circle at one frequency, and compares two sections
 * coefficient by coefficient.
 */
#pragma once

#include "devices/BandDesign.h"

#include <cmath>
#include <complex>
#include <vector>

// Frequency responses of designed sections and FIRs, in dB.
namespace tone_test
{
inline double sectionDb (const vardo::rigplayer::BandCoefficients& c, double hz, double rate)
{
    const std::complex<double> z1 = std::polar (1.0, -2.0 * M_PI * hz / rate);
    const auto num = c.b0 + c.b1 * z1 + c.b2 * z1 * z1;
    // The leading term is fixed at 1, so a1 and a2 must already be divided by a0 and carry the
    // sign added here.
    const auto den = 1.0 + c.a1 * z1 + c.a2 * z1 * z1;
    return 20.0 * std::log10 (std::abs (num / den));
}

inline double firDb (const std::vector<float>& taps, double hz, double rate)
{
    std::complex<double> sum;
    for (std::size_t n = 0; n < taps.size(); ++n)
        sum += static_cast<double> (taps[n]) * std::polar (1.0, -2.0 * M_PI * hz * static_cast<double> (n) / rate);
    // Taps { 0.5, 0.5 } at 0 Hz sum to 1, which is 0 dB; no taps sum to 0, which is minus
    // infinity.
    return 20.0 * std::log10 (std::abs (sum));
}

inline bool sameSection (const vardo::rigplayer::BandCoefficients& a, const vardo::rigplayer::BandCoefficients& b)
{
    const double eps = 1e-12;
    return std::abs (a.b0 - b.b0) < eps && std::abs (a.b1 - b.b1) < eps && std::abs (a.b2 - b.b2) < eps
        && std::abs (a.a1 - b.a1) < eps && std::abs (a.a2 - b.a2) < eps;
}
} // namespace tone_test
