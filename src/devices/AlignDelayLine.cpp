/*
 * Delays each channel by reading back from a buffer that holds 128 past samples in front of the
 * current block. process reads current, old, progress and length but changes none of them, so both
 * channels follow the same fade; advance then moves it on once per block. prepare must size the
 * buffers for the largest block first, or process returns with the samples untouched.
 */
#include "devices/AlignDelayLine.h"

#include <algorithm>

namespace vardo::rigplayer
{
void AlignDelayLine::prepare (int maxBlock)
{
    for (auto& line : extended)
        line.assign ((size_t) (maxDelay + std::max (1, maxBlock)), 0.0f);
    snap (target);
}

void AlignDelayLine::snap (int delay) noexcept
{
    for (int channel = 0; channel < maxChannels; ++channel)
        clearChannel (channel);
    current = old = target = std::clamp (delay, 0, maxDelay);
    progress = length = 0;
}

void AlignDelayLine::clearChannel (int channel) noexcept
{
    auto& line = extended[channel];
    std::fill (line.begin(), line.end(), 0.0f);
}

void AlignDelayLine::settle() noexcept
{
    current = old = target;
    progress = length = 0;
}

void AlignDelayLine::setNow (int delay) noexcept
{
    target = std::clamp (delay, 0, maxDelay);
    settle();
}

void AlignDelayLine::retarget (int delay, int fadeLength) noexcept
{
    target = std::clamp (delay, 0, maxDelay);
    if (fadeLength < 1)
    {
        current = old = target;
        progress = length = 0;
        return;
    }
    // While a fade runs only target is stored; advance picks it up when the fade ends.
    if (progress >= length && target != current)
    {
        old = current;
        current = target;
        progress = 0;
        length = fadeLength;
    }
}

float AlignDelayLine::readAt (const float* line, int k, int delay) const noexcept
{
    return line[maxDelay + k - delay];
}

void AlignDelayLine::process (int channel, float* samples, int n) noexcept
{
    auto& line = extended[channel];
    if (n <= 0 || line.size() < (size_t) (maxDelay + n))
        return;
    float* data = line.data();
    std::copy (samples, samples + n, data + maxDelay);
    const int fadeEnd = std::max (0, length - progress);
    for (int k = 0; k < n; ++k)
    {
        const float now = readAt (data, k, current);
        if (k < fadeEnd)
        {
            const float before = readAt (data, k, old);
            // The ramp ends exactly on the new delay: with length 4 the weights are 0.25, 0.5,
            // 0.75 and 1.
            samples[k] = before + (float) (progress + k + 1) / (float) length * (now - before);
        }
        else
            samples[k] = now;
    }
    // Keeps the last 128 inputs as history for the next block.
    std::copy (data + n, data + n + maxDelay, data);
}

void AlignDelayLine::advance (int n) noexcept
{
    progress = std::min (length, progress + n);
    // The waiting fade reuses the length of the one just finished.
    if (progress >= length && target != current && length > 0)
    {
        old = current;
        current = target;
        progress = 0;
    }
}
} // namespace vardo::rigplayer
