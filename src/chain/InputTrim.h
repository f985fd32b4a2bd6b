#pragma once

namespace tonewell::dsp
{
// The input trim: a gain that ramps linearly across each piece from where the previous
// piece ended, so trim moves never click.
class InputTrim
{
public:
    // The target gain of a dB value: 0 (exact silence) at or below -100 dB.
    static float gainFor (float dB) noexcept;

    void snapTo (float gain) noexcept { current = gain; }

    // Scales the channels by a ramp from the current gain to `target`. With `bufferClear`
    // nothing is scaled, but the gain still moves, so the next piece ramps from there.
    void process (float* const* channels, int channelCount, int n, float target, bool bufferClear) noexcept;

    float gain() const noexcept { return current; }

private:
    float current = 1.0f;
};
} // namespace tonewell::dsp
