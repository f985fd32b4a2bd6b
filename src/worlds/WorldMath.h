#pragma once

#include <algorithm>
#include <cmath>

namespace tonewell::worlds
{
// Small maths the world steps share with their shaders.
constexpr double worldPeriod = 665000.0;
constexpr double degrees = 3.14159265358979323846 / 180.0;

inline double smoothstep (double e0, double e1, double v)
{
    const double t = std::clamp ((v - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// Derivative of smoothstep (e0, e1, v) by v: the shaders' "common/dss.glsl".
inline double dss (double e0, double e1, double v)
{
    const double t = std::clamp ((v - e0) / (e1 - e0), 0.0, 1.0);
    return 6.0 * t * (1.0 - t) / (e1 - e0);
}

// Into 0..worldPeriod, from either side.
inline double wrapWorld (double v)
{
    return std::fmod (std::fmod (v, worldPeriod) + worldPeriod, worldPeriod);
}

// Share of the way a follower with time constant tau moves towards its target in dt.
inline double easeShare (double dt, double tau)
{
    return 1.0 - std::exp (-dt / tau);
}

// Fade from 0 to 1 as t goes from start to start + span, smooth at both ends.
inline double smoothFade (double t, double start, double span)
{
    const double u = std::clamp ((t - start) / span, 0.0, 1.0);
    return u * u * (3.0 - 2.0 * u);
}

// 0..n-1 for any integer, negative ones included.
inline int wrapIndex (long long i, int n)
{
    const long long m = i % n;
    return (int) (m < 0 ? m + n : m);
}
} // namespace tonewell::worlds
