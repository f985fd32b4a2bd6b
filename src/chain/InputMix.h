#pragma once

namespace tonewell::dsp
{
// Picks the instrument signal out of a stereo input: "Left" (0), "Right" (1) or the
// average "L+R" (2). A change of choice moves both channel gains over 20 ms instead of
// switching, and the mix is written into channel 0.
class InputMix
{
public:
    struct Gains
    {
        float left;
        float right;
    };

    // The gains a choice aims for; any value other than 1 and 2 counts as "Left".
    static Gains targetsFor (int choice) noexcept;

    // Audio stopped: the 20 ms step for the rate (48 kHz when it is not a positive
    // number), gains snapped to the choice.
    void prepare (double sampleRate, int choice) noexcept;

    // Audio thread: channel 0 becomes left x g0 + right x g1, the gains moving towards the
    // choice by at most one step per sample. Returns false (buffer untouched) when plain
    // "Left" is already reached.
    bool mix (float* left, const float* right, int n, int choice) noexcept;

    // Audio thread, when the input is not mixed (mono, or a stereo guitar input).
    void snapTo (int choice) noexcept { gains = targetsFor (choice); }

    Gains current() const noexcept { return gains; }
    float step() const noexcept { return gainStep; }

private:
    Gains gains { 1.0f, 0.0f };
    float gainStep = 1.0f / 960.0f;
};
} // namespace tonewell::dsp
