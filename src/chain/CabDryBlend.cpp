/*
 * Keeps a copy of the signal from before the cabinet and crossfades it with the cabinet's output.
 * capture runs first and decides whether a copy is needed; apply then mixes from that copy and
 * carries the gliding share forward. Both use the buffers sized by prepare, so neither allocates.
 */
#include "chain/CabDryBlend.h"

#include <algorithm>

namespace tonewell::dsp
{
float CabDryBlend::fractionFor (float cabMix) noexcept
{
    return std::clamp ((100.0f - cabMix) * 0.01f, 0.0f, 1.0f);
}

void CabDryBlend::prepare (double sampleRate, float cabMix, int channels, int maxBlock)
{
    share = fractionFor (cabMix);
    // Written so that a NaN rate also takes the 8 kHz floor.
    const double rate = sampleRate > 8000.0 ? sampleRate : 8000.0;
    // Share change per sample: 1/960 at 48 kHz, so 0 to 1 takes 960 samples.
    step = static_cast<float> (1000.0 / (20.0 * rate));
    copies.resize (static_cast<size_t> (std::max (0, channels)));
    for (auto& copy : copies)
        copy.resize (static_cast<size_t> (std::max (0, maxBlock)));
}

bool CabDryBlend::capture (const float* const* channels, int channelCount, int n, bool cabinetRuns, float target) noexcept
{
    if (! cabinetRuns)
    {
        share = target;
        return false;
    }
    const bool fits = channelCount <= static_cast<int> (copies.size())
                      && (copies.empty() || n <= static_cast<int> (copies.front().size()));
    // With the share settled at 0 there is nothing to mix; a glide down to 0 still needs the copy.
    if (! ((target > 0.0f || share > 0.0f) && fits))
        return false;
    for (int c = 0; c < channelCount; ++c)
        std::copy (channels[c], channels[c] + n, copies[static_cast<size_t> (c)].begin());
    return true;
}

void CabDryBlend::apply (float* const* channels, int channelCount, int n, float target) noexcept
{
    // Each channel glides from the same starting share, so the new share is stored only after the
    // loop.
    float reached = share;
    for (int c = 0; c < channelCount; ++c)
    {
        float* out = channels[c];
        const float* dry = copies[static_cast<size_t> (c)].data();
        if (target != share)
        {
            float f = share;
            for (int i = 0; i < n; ++i)
            {
                f = target > f ? std::min (f + step, target) : std::max (f - step, target);
                out[i] = (1.0f - f) * out[i] + f * dry[i];
            }
            reached = f;
        }
        else if (share >= 1.0f)
        {
            std::copy (dry, dry + n, out);
        }
        else if (share > 0.0f)
        {
            for (int i = 0; i < n; ++i)
                out[i] = out[i] * (1.0f - share) + dry[i] * share;
        }
    }
    share = reached;
}
} // namespace tonewell::dsp
