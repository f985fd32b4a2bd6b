#pragma once

#include <algorithm>
#include <cmath>

namespace tonewell
{
// A value a picture places, made safe to draw: NaN becomes `fallback` and anything else stays
// within lo..hi. A path built from NaN or ±inf draws nothing and may never end.
inline float drawnValue (float v, float lo, float hi, float fallback) noexcept
{
    return std::isnan (v) ? fallback : std::clamp (v, lo, hi);
}
} // namespace tonewell
