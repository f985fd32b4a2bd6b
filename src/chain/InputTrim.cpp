/*
 * Multiplies the channels by a gain that moves in a straight line from the last piece's target to
 * the new one; a constant gain of 1 costs no multiplication.
 */
#include "chain/InputTrim.h"

#include <cmath>

namespace tonewell::dsp
{
float InputTrim::gainFor (float dB) noexcept
{
    // A NaN fails this comparison too and gives 0.
    return dB > -100.0f ? std::pow (10.0f, 0.05f * dB) : 0.0f;
}

void InputTrim::process (float* const* channels, int channelCount, int n, float target, bool bufferClear) noexcept
{
    if (! bufferClear && n > 0)
    {
        const float start = current;
        // The ramp stops one delta short of the target, which the next piece starts on: from 1 to
        // 0 over 4 samples the gains are 1, 0.75, 0.5, 0.25.
        const float delta = (target - start) / static_cast<float> (n);
        for (int ch = 0; ch < channelCount; ++ch)
        {
            float* x = channels[ch];
            if (start != target)
                for (int i = 0; i < n; ++i)
                    x[i] *= start + static_cast<float> (i) * delta;
            else if (target != 1.0f)
                for (int i = 0; i < n; ++i)
                    x[i] *= target;
        }
    }
    current = target;
}
} // namespace tonewell::dsp
