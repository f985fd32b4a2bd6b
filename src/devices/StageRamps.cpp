/*
 * Multiplies audio blocks in place by an input level and then by a boost gain, both carried from
 * block to block so that a new target is reached gradually. prepare sets the starting gains and
 * the glide length for the sample rate; apply then runs applyLevel and applyBoost in turn. The
 * boost has its own countdown, so one glide can span several blocks.
 */
#include "devices/StageRamps.h"

#include <algorithm>
#include <cmath>

namespace tonewell::core
{
float StageRamps::boostTargetOf (float boostDb) noexcept
{
    // The negated comparison makes NaN give silence too.
    if (! (boostDb > -100.0f))
        return 0.0f;
    return static_cast<float> (std::pow (10.0, static_cast<double> (boostDb) * 0.05));
}

bool StageRamps::nearlyEqual (float a, float b) noexcept
{
    if (! std::isfinite (a) || ! std::isfinite (b))
        return a == b;
    const float diff = std::fabs (a - b);
    return diff <= 1.17549435e-38f || diff <= 1.1920929e-07f * std::max (std::fabs (a), std::fabs (b));
}

void StageRamps::prepare (double sampleRate, float inputLevel, float boostDb) noexcept
{
    inputLevelNow = std::isfinite (inputLevel) ? inputLevel : 1.0f;
    boostRampLength = sampleRate > 0.0 ? static_cast<int> (std::floor (0.02 * sampleRate)) : 0;
    boostGain = boostTarget = boostTargetOf (boostDb);
    boostRampLeft = 0;
    boostStep = 0.0f;
    boostApplied = boostGain;
}

void StageRamps::apply (float* const* channels, int count, int n, float inputLevel, float boostDb) noexcept
{
    if (n <= 0 || channels == nullptr)
        return;
    count = std::max (0, count);
    applyLevel (channels, count, n, inputLevel);

    const float target = boostTargetOf (boostDb);
    // Compared with the target, not the current gain, so that a glide under way is not restarted
    // by each block. A new target glides from the gain reached so far, without a jump.
    if (! nearlyEqual (target, boostTarget))
    {
        if (boostRampLength > 0)
        {
            boostTarget = target;
            boostRampLeft = boostRampLength;
            boostStep = (target - boostGain) / static_cast<float> (boostRampLength);
        }
        else
        {
            boostGain = boostTarget = target;
            boostRampLeft = 0;
        }
    }
    applyBoost (channels, count, n);
    boostApplied = boostGain;
}

void StageRamps::applyLevel (float* const* channels, int count, int n, float inputLevel) noexcept
{
    // A target that is not a number would poison the stage for good: keep the level.
    if (! std::isfinite (inputLevel))
        inputLevel = inputLevelNow;
    if (nearlyEqual (inputLevel, 1.0f) && nearlyEqual (inputLevelNow, 1.0f))
        return;
    const float start = inputLevelNow;
    const float step = (inputLevel - start) / static_cast<float> (n);
    // The last sample stays one step short and the next block starts at the target: 1.0 to 0.5
    // over four samples gives 1.0, 0.875, 0.75, 0.625.
    for (int ch = 0; ch < count; ++ch)
        for (int k = 0; k < n; ++k)
            channels[ch][k] *= start + step * static_cast<float> (k);
    inputLevelNow = inputLevel;
}

void StageRamps::applyBoost (float* const* channels, int count, int n) noexcept
{
    int k = 0;
    for (; k < n && boostRampLeft > 0; ++k)
    {
        --boostRampLeft;
        // The last step takes the target itself, which drops the rounding summed up on the way.
        boostGain = boostRampLeft == 0 ? boostTarget : boostGain + boostStep;
        for (int ch = 0; ch < count; ++ch)
            channels[ch][k] *= boostGain;
    }
    if (k == n || boostGain == 1.0f)
        return;
    for (int ch = 0; ch < count; ++ch)
        for (int i = k; i < n; ++i)
            channels[ch][i] *= boostGain;
}
} // namespace tonewell::core
