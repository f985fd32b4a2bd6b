/*
 * Moves a mix value towards its target by a fixed step per sample and blends wet over dry along
 * that ramp. setRate fixes the step, advance works out one piece's ramp and keeps its end as the
 * next start, and blend applies it.
 */
#include "chain/StationMix.h"

#include <algorithm>
#include <cmath>

namespace tonewell
{
namespace
{
bool floatsEqual (float a, float b) noexcept
{
    const float diff = std::fabs (a - b);
    return diff <= 1.1754944e-38f || diff <= std::max (std::fabs (a), std::fabs (b)) * 1.1920929e-07f;
}
} // namespace

StationMix::Ramp StationMix::advance (float target, int n) noexcept
{
    Ramp ramp { current, current, 0, false };

    if (floatsEqual (target, current) || (! std::isfinite (current) && target == current))
        return ramp;

    ramp.ramping = true;
    if (n < 1)
        return ramp;

    const double distance = std::fabs (static_cast<double> (target) - static_cast<double> (current));
    const double perSample = std::max (static_cast<double> (step), 1e-9);
    // At 48000 Hz the step is 1/720: from 0 to 1 in pieces of 512, the first ramps over all 512
    // samples to about 0.711, and the next needs only about 208.
    const int k = static_cast<int> (std::clamp (std::ceil (distance / perSample), 1.0, static_cast<double> (n)));

    const float moved = static_cast<float> (k) * step;
    // Rounding k up can step past the target; the limits stop that at exactly 1 or 0.
    current = target > current ? std::min (current + moved, 1.0f) : std::max (current - moved, 0.0f);
    ramp.end = current;
    ramp.samples = k;
    return ramp;
}

void StationMix::setRate (double sampleRate) noexcept
{
    step = sampleRate > 0.0 ? static_cast<float> (1000.0 / (15.0 * sampleRate)) : 1.0f;
}

void StationMix::blend (float* wet, const float* dry, int n, const Ramp& ramp) noexcept
{
    for (int i = 0; i < n; ++i)
        wet[i] = (wet[i] - dry[i]) * ramp.at (i) + dry[i];
}
} // namespace tonewell
