#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace tonewell::dsp
{
// A cheap copy of the chorus oscillator for the chorus picture: one phase entry every
// 5 ms, advanced in closed form (no per-sample work). The audio thread writes; the panel
// reads without locks. An entry's sequence number is zeroed before it is rewritten and
// published last, so a reader that sees the same number before and after reading the
// other words has a whole entry.
class ChorusTrace
{
public:
    static constexpr int ringSize = 256;

    struct Slot
    {
        std::atomic<std::uint32_t> sequence { 0 }; // stream index + 1
        std::atomic<float> phase { 0.0f };         // 0..1
        std::atomic<std::uint32_t> continuity { 0 }; // 0 starts a new stretch of the sweep
    };

    struct Entry
    {
        float phase = 0.0f;
        bool continuous = false;
    };

    // Audio side ---------------------------------------------------------------------------
    // The ring and the counter are kept.
    void prepare (double sampleRate, double currentRate) noexcept;

    // Advances by n samples (0 when the chorus did not run); records an entry per 5 ms
    // while `record` is set. wasIdle: the chorus was idle before this block.
    void advance (bool wasIdle, int n, bool record, float mix, float rate) noexcept;

    // Reader side --------------------------------------------------------------------------
    // Copies up to maxEntries of the newest whole entries, oldest first; returns the count.
    int readLatest (Entry* out, int maxEntries) const noexcept;

    std::uint32_t count() const noexcept { return counter.load (std::memory_order_acquire); }
    double phase() const noexcept { return currentPhase; }

private:
    std::array<Slot, ringSize> ring;
    std::atomic<std::uint32_t> counter { 0 };

    double sampleRate = 48000.0;
    double coefficient = 0.0;
    double smoothedRate = 0.0;
    double currentPhase = 0.0;
    int tick = 240;
    int position = 0;
    bool lastRecorded = false;
};
} // namespace tonewell::dsp
