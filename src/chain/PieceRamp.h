#pragma once

namespace tonewell::dsp
{
// The chain's per-piece gain changes: a gain moves linearly from its value at the end
// of the previous piece to its new target over one piece, so a changed trim or level
// never steps.
class PieceRamp
{
public:
    // Sample i of every channel is multiplied by from + i * (to - from) / n. A constant
    // gain of 1 leaves the channels untouched.
    static void apply (float* const* channels, int channelCount, int n, float from, float to) noexcept;

    // 10^(dB / 20), and exactly 0 (a mute) at -100 dB or below.
    static float gainFromDecibels (float db) noexcept;
};
} // namespace tonewell::dsp
