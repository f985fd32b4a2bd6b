#pragma once

#include <vector>

namespace tonewell::dsp
{
// The bass cabinet's dry blend: a share of the signal before the cabinet is mixed back
// in after it. The share glides (20 ms for a full swing) while the cabinet runs and jumps
// while it is off.
class CabDryBlend
{
public:
    // The dry share a cab mix (0..100 % cabinet) asks for.
    static float fractionFor (float cabMix) noexcept;

    // Audio stopped: share settled on `cabMix`, dry copies of channels x maxBlock.
    void prepare (double sampleRate, float cabMix, int channels, int maxBlock);

    // Audio thread, before the cabinet: whether the blend takes part in this piece; when
    // it does, the dry channels are copied. An idle cabinet only takes the new share.
    bool capture (const float* const* channels, int channelCount, int n, bool cabinetRuns, float target) noexcept;

    // Audio thread, after the cabinet: mixes the copied dry signal back in.
    void apply (float* const* channels, int channelCount, int n, float target) noexcept;

    float fraction() const noexcept { return share; }

private:
    std::vector<std::vector<float>> copies;
    float share = 0.0f;
    float step = 0.0f;
};
} // namespace tonewell::dsp
