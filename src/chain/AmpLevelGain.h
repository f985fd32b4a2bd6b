#pragma once

#include <atomic>

namespace tonewell::dsp
{
// The captured device's output level: the state sync sets a target from the message
// thread, and the audio thread moves to it linearly over the next piece.
class AmpLevelGain
{
public:
    // Any thread.
    void setTarget (float gain) noexcept { target.exchange (gain); }
    float targetGain() const noexcept { return target.load (std::memory_order_relaxed); }

    // Audio stopped: no ramp left running.
    void snap() noexcept { current = target.load (std::memory_order_relaxed); }

    // Audio thread: multiplies the channels by a ramp from the current gain to the target
    // (nothing while both are 1); the target is reached at the end of the piece.
    void apply (float* const* channels, int channelCount, int n) noexcept;

    float currentGain() const noexcept { return current; }

private:
    std::atomic<float> target { 1.0f };
    float current = 1.0f;
};
} // namespace tonewell::dsp
