#pragma once

#include <algorithm>
#include <cmath>

namespace tonewell::params
{
// Two parameter values count as the same setting when they differ by no more than
// float rounding; values that are not finite only when they compare equal.
inline bool sameSetting (float a, float b) noexcept
{
    if (! std::isfinite (a) || ! std::isfinite (b))
        return a == b;
    const float diff = std::fabs (a - b);
    return diff <= 1.17549435e-38f || diff <= std::max (std::fabs (a), std::fabs (b)) * 1.1920929e-07f;
}

// The integer nearest to a parameter value, ties to the even one. Huge values stop at
// plus or minus a billion and NaN gives -1, so a broken value never reaches an int cast.
inline int nearestInt (float value) noexcept
{
    if (std::isnan (value))
        return -1;
    return static_cast<int> (std::clamp (std::nearbyint (static_cast<double> (value)), -1.0e9, 1.0e9));
}
} // namespace tonewell::params
