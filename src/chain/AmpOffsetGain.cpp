/*
 * Turns the dB offset into a linear gain at the start of each piece and moves to a changed value
 * in equal steps per sample. The ramp state outlives the piece, so one ramp may span several.
 */
#include "chain/AmpOffsetGain.h"

#include "chain/PieceRamp.h"

#include <cmath>

namespace tonewell::dsp
{
void AmpOffsetGain::prepare (double sampleRate) noexcept
{
    rampLength = sampleRate > 0.0 ? static_cast<int> (std::floor (0.02 * sampleRate)) : 0;
    target = current = PieceRamp::gainFromDecibels (offsetDb.load (std::memory_order_relaxed));
    step = 0.0f;
    left = 0;
}

float AmpOffsetGain::apply (float* const* channels, int channelCount, int n) noexcept
{
    const float g = PieceRamp::gainFromDecibels (offsetDb.load (std::memory_order_relaxed));
    // A non-finite target leaves the ramp alone.
    if (std::isfinite (g) && g != target)
    {
        target = g;
        if (rampLength < 1)
        {
            current = g;
            left = 0;
        }
        else
        {
            left = rampLength;
            // A new target during a ramp starts a full-length ramp from the gain reached so far: 1
            // to 2 over 960 samples at 48 kHz steps by 1/960.
            step = (g - current) / static_cast<float> (rampLength);
        }
    }

    if (left == 0)
    {
        if (current != 1.0f)
            PieceRamp::apply (channels, channelCount, n, current, current);
        return current;
    }

    for (int i = 0; i < n; ++i)
    {
        if (left > 0)
        {
            --left;
            current = left == 0 ? target : current + step;
        }
        for (int c = 0; c < channelCount; ++c)
            channels[c][i] *= current;
    }
    return current;
}
} // namespace tonewell::dsp
