#pragma once

#include <atomic>

namespace tonewell::dsp
{
// The captured device's extra gain in dB (the built-in boost). The state sync sets the
// dB value from the message thread; the audio thread ramps the linear gain to it over
// 20 ms, whatever the piece length.
class AmpOffsetGain
{
public:
    // Any thread. -100 dB or less mutes.
    void setDb (float db) noexcept { offsetDb.store (db, std::memory_order_relaxed); }
    float db() const noexcept { return offsetDb.load (std::memory_order_relaxed); }

    // Audio stopped: ramp length floor(0.02 x rate), the gain snapped to the dB value.
    void prepare (double sampleRate) noexcept;

    // Audio thread: applies the gain (ramping when the dB value changed) and returns the
    // gain reached at the end of the piece, for the display.
    float apply (float* const* channels, int channelCount, int n) noexcept;

    float currentGain() const noexcept { return current; }
    int samplesLeft() const noexcept { return left; }

private:
    std::atomic<float> offsetDb { 0.0f };
    float target = 1.0f;
    float current = 1.0f;
    float step = 0.0f;
    int left = 0;
    int rampLength = 0;
};
} // namespace tonewell::dsp
