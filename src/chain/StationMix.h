#pragma once

namespace tonewell
{
// The 15 ms linear on/off crossfade of one chain station. The audio thread moves it once
// per piece towards the station's activity; the stage then blends per sample.
struct StationMix
{
    float current = 1.0f;
    float step = 1.0f;

    // The ramp of one piece: sample i gets start + i * (end - start) / samples for
    // i < samples, and end from then on.
    struct Ramp
    {
        float start = 1.0f;
        float end = 1.0f;
        int samples = 0; // 0 = no ramp (the mix holds)
        bool ramping = false;

        float at (int i) const noexcept
        {
            return i < samples ? start + static_cast<float> (i) * (end - start) / static_cast<float> (samples) : end;
        }
    };

    // Moves `current` towards target (1 active, 0 off) for a piece of n samples.
    Ramp advance (float target, int n) noexcept;

    // Sets the step for a sample rate: 1000 / (15 * rate), or 1 without a rate.
    void setRate (double sampleRate) noexcept;

    // out = (wet - dry) * mix + dry over n samples, with the ramp of this piece.
    static void blend (float* wet, const float* dry, int n, const Ramp& ramp) noexcept;
};
} // namespace tonewell
