#pragma once

namespace tonewell::dsp
{
// The output boost's gain: a new target is reached by a linear ramp of 15 ms, sample by
// sample, so engaging the boost never clicks.
class BoostRamp
{
public:
    // Audio stopped: ramp length floor(0.015 x rate) samples (0 jumps at once); the gain
    // starts settled on `gain`.
    void prepare (double sampleRate, float gain) noexcept;

    // Audio thread: starts a ramp when g is a new target.
    void setTarget (float g) noexcept;

    // Audio thread: multiplies n samples of every channel by the gain as it moves.
    void process (float* const* channels, int channelCount, int n) noexcept;

    float gain() const noexcept { return current; }
    float targetGain() const noexcept { return target; }

private:
    float current = 1.0f;
    float target = 1.0f;
    float step = 0.0f;
    int samplesLeft = 0;
    int rampLength = 0;
};
} // namespace tonewell::dsp
