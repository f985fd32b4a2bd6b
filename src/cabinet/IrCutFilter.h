#pragma once

namespace tonewell::dsp
{
enum class CutKind
{
    highPass,
    lowPass
};

// Filters [begin, end) in place from zero state with a Butterworth-shaped high-pass or
// low-pass of 6, 12, 18, 24 or 48 dB per octave (any other slope counts as 12). Offline
// use: the cabinet bakes these into its impulse response.
void applyCutFilter (double rate, float* begin, float* end, CutKind kind, int slope, float hz);
} // namespace tonewell::dsp
