#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace tonewell
{
// Per-stage load of the chain in percent of the block budget. Only the audio thread
// updates it; the load display reads it without a lock and takes (exchanges with 0) the
// worst values, the overrun count and the history. Every field is a relaxed atomic: an
// update that races a take may be lost, which the statistics tolerate.
struct DspReport
{
    // Slot order of the load display, not the run order.
    enum Slot
    {
        total,
        tuner,
        gate,
        comp,
        octave,
        envelope,
        drive,
        amp,
        ampEq,
        chorus,
        phaser,
        delay,
        reverb,
        cab,
        limit,
        out,
        slotCount
    };

    static constexpr int historyLength = 360;

    std::array<std::atomic<float>, slotCount> mean {};
    std::array<std::atomic<float>, slotCount> worst {};
    std::atomic<std::uint32_t> overruns { 0 };
    std::array<std::atomic<float>, historyLength> history {};
    std::atomic<std::uint32_t> historyIndex { 0 };

    // The 1/30 s window in progress (audio thread only).
    float windowPeak = 0.0f;
    std::uint32_t windowSamples = 0;

    static const char* label (int slot) noexcept;

    // Folds one piece's stage times (nanoseconds, indexed by Slot) into the report.
    // Nothing happens without a positive rate and budget.
    void update (const std::array<double, slotCount>& nanos, int samples, double sampleRate) noexcept;

    // Audio thread: means, worst values, overruns and history back to zero, for a load
    // display that starts watching after pieces nobody timed.
    void restart() noexcept;
};
} // namespace tonewell
