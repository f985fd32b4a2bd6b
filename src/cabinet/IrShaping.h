#pragma once

#include <vector>

namespace tonewell::dsp
{
// The cabinet's tone settings that are baked into its impulse response instead of running
// on the audio path: trim (with a fade-out), high-pass, low-pass and polarity.
struct IrShaping
{
    bool trimOn = false;
    float trim = 1.0f; // fraction of the response kept, 0.001 to 1
    bool hpfOn = false;
    float hpfHz = 80.0f;
    int hpfSlope = 12;
    bool lpfOn = false;
    float lpfHz = 7000.0f;
    int lpfSlope = 12;
    bool invert = false;

    // Booleans and slopes exactly, the three frequencies and the trim approximately.
    bool sameAs (const IrShaping& other) const noexcept;

    // Trim, fade, high-pass, low-pass and polarity, in that order; the vector may shrink.
    void apply (std::vector<float>& samples, double rate) const;

    // The slope in dB per octave for a slope choice index (the entry it lies in, clamped to the list).
    static int slopeForChoice (float index) noexcept;
};
} // namespace tonewell::dsp
