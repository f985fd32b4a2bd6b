/*
 * Measures sudden rises in high-passed energy by comparing two followers of different speed. Both
 * start at 0 and carry over between calls, so the ratio depends on what came before the piece.
 */
#include "chain/LitWatch.h"

#include "chain/FilterMath.h"

#include <algorithm>
#include <cmath>

namespace tonewell::dsp
{
void LitWatch::prepare (double sampleRate) noexcept
{
    constexpr double pi = 3.141592653589793;
    const double r = sampleRate > 0.0 ? sampleRate : 48000.0;
    k = static_cast<float> (cmath::exp2 (-cmath::log2e * 2.0 * pi * 3000.0 / r));
    fastCoef = static_cast<float> (1.0 - cmath::onePoleCoefficient (0.005, r));
    slowCoef = static_cast<float> (1.0 - cmath::onePoleCoefficient (0.15, r));
    lastInput = highPassed = fast = slow = 0.0f;
}

float LitWatch::process (const float* samples, int n) noexcept
{
    float largest = 1.0f;
    if (samples == nullptr)
        return largest;
    for (int i = 0; i < n; ++i)
    {
        const float x = samples[i];
        // A constant input adds no difference, so the output just shrinks by k each sample.
        highPassed = (highPassed + x - lastInput) * k;
        lastInput = x;
        const float e = highPassed * highPassed;
        fast += (e - fast) * fastCoef;
        slow += (e - slow) * slowCoef;
        // The floor avoids dividing by 0 in silence, where the ratio becomes 0 and the result
        // stays 1. A NaN ratio loses the comparison and leaves `largest` as it was.
        largest = std::max (largest, fast / std::max (slow, 1.0e-12f));
    }
    // A non-finite input must not silence the watch for good.
    if (! std::isfinite (highPassed) || ! std::isfinite (fast) || ! std::isfinite (slow) || ! std::isfinite (lastInput))
        lastInput = highPassed = fast = slow = 0.0f;
    return largest;
}
} // namespace tonewell::dsp
