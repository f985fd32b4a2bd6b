/*
 * Applies a gain that travels to each new target in equal per-sample steps, with its position kept
 * between calls, so a ramp may run across several pieces. Call prepare first: until then the ramp
 * length is 0 and setTarget jumps.
 */
#include "chain/BoostRamp.h"

#include <cmath>

namespace tonewell::dsp
{
void BoostRamp::prepare (double sampleRate, float gain) noexcept
{
    rampLength = sampleRate > 0.0 ? static_cast<int> (std::floor (0.015 * sampleRate)) : 0;
    current = target = gain;
    step = 0.0f;
    samplesLeft = 0;
}

void BoostRamp::setTarget (float g) noexcept
{
    if (g == target)
        return;
    target = g;
    if (rampLength < 1)
    {
        current = g;
        samplesLeft = 0;
        return;
    }
    // A target that changes mid-ramp starts over from the gain reached, at full length: 720
    // samples at 48 kHz.
    samplesLeft = rampLength;
    step = (g - current) / static_cast<float> (rampLength);
}

void BoostRamp::process (float* const* channels, int channelCount, int n) noexcept
{
    if (channels == nullptr || n < 1)
        return;

    if (samplesLeft == 0)
    {
        if (current == 1.0f)
            return;
        for (int c = 0; c < channelCount; ++c)
            for (int i = 0; i < n; ++i)
                channels[c][i] *= current;
        return;
    }

    for (int i = 0; i < n; ++i)
    {
        if (samplesLeft > 0)
        {
            --samplesLeft;
            current = samplesLeft == 0 ? target : current + step; // the last step lands exactly
        }
        for (int c = 0; c < channelCount; ++c)
            channels[c][i] *= current;
    }
}
} // namespace tonewell::dsp
