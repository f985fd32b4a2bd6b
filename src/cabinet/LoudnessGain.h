#pragma once

namespace tonewell
{
// The weighting of the loudness measure: guitar cabinets are heard through a gentle
// roll-off above 2 kHz, bass cabinets through a 40-120 Hz band.
enum class LoudnessWeighting
{
    guitar,
    bass
};

// The gain that brings an impulse response's weighted mean power response to 0 dB,
// measured over at most its first second: 10^(dB/20) with dB clamped to -30..+30, and 1
// for an (almost) silent response, an empty one or a rate that is not positive.
float loudnessGain (const float* samples, int count, double rate, LoudnessWeighting weighting);
} // namespace tonewell
