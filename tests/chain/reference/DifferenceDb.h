#pragma once
// How far an output lies from the reference output: the energy of the difference relative
// to the reference's, in dB (−100 dB and below counts as the same sound).
#include <algorithm>
#include <cmath>
#include <vector>

namespace tonewell::test
{
inline double differenceDb (const std::vector<float>& y, const std::vector<float>& reference)
{
    double error = 0.0, energy = 0.0;
    for (size_t i = 0; i < y.size(); ++i)
    {
        const double d = static_cast<double> (y[i]) - reference[i];
        error += d * d;
        energy += static_cast<double> (reference[i]) * reference[i];
    }
    return 10.0 * std::log10 (std::max (error, 1e-300) / energy);
}
} // namespace tonewell::test
