/*
 * Applies one piece's linear gain ramp in place and converts decibels to gain.
 */
#include "chain/PieceRamp.h"

#include "chain/FilterMath.h"

namespace tonewell::dsp
{
void PieceRamp::apply (float* const* channels, int channelCount, int n, float from, float to) noexcept
{
    if (channels == nullptr || n < 1 || (from == 1.0f && to == 1.0f))
        return;
    // Dividing by n leaves the last sample one step short of `to`, where the next piece starts.
    const float slope = (to - from) / static_cast<float> (n);
    for (int c = 0; c < channelCount; ++c)
    {
        float* data = channels[c];
        if (data == nullptr)
            continue;
        if (from == to)
        {
            for (int i = 0; i < n; ++i)
                data[i] *= from;
            continue;
        }
        for (int i = 0; i < n; ++i)
            data[i] *= from + static_cast<float> (i) * slope;
    }
}

float PieceRamp::gainFromDecibels (float db) noexcept
{
    constexpr double log2Of10 = 3.321928094887362;
    if (db <= -100.0f)
        return 0.0f;
    // 20 dB gives 1 * log2(10), so 2^3.32 = 10.
    return static_cast<float> (cmath::exp2 (static_cast<double> (db) * 0.05 * log2Of10));
}
} // namespace tonewell::dsp
