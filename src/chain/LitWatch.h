#pragma once

namespace tonewell::dsp
{
// The lit-by-guitar watch of the amp faces: how much the instrument's treble energy
// jumps above its recent average. A 3 kHz high-pass feeds a fast (5 ms) and a slow
// (150 ms) energy follower; each piece reports the largest fast / slow ratio.
class LitWatch
{
public:
    // Audio stopped: coefficients for the rate (48 kHz when not positive), state cleared.
    void prepare (double sampleRate) noexcept;

    // Audio thread: the piece's largest ratio, at least 1; 1 with no samples. The state
    // carries over between pieces.
    float process (const float* samples, int n) noexcept;

private:
    float k = 0.0f;
    float fastCoef = 0.0f;
    float slowCoef = 0.0f;
    float lastInput = 0.0f;
    float highPassed = 0.0f;
    float fast = 0.0f;
    float slow = 0.0f;
};
} // namespace tonewell::dsp
