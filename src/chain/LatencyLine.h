#pragma once

#include <atomic>
#include <vector>

namespace tonewell::dsp
{
// Delays up to two channels by a whole number of samples and keeps its history across
// blocks of any size, so a path stays time-aligned with a parallel path that has
// latency. A larger capacity is built off the audio thread (reserve) and adopted by
// the next process call, so the audio thread never allocates.
class LatencyLine
{
public:
    static constexpr int delayedChannels = 2;

    // Audio stopped: `capacity` zeros of history per channel, no growth pending,
    // shortfall cleared. The reported flag is left alone.
    void prepare (int capacity);

    // Message thread: prepares a larger line for the audio thread to adopt. Does nothing
    // while an earlier growth is still pending or when the line is already large enough.
    void reserve (int capacity);

    // Audio thread: delays n samples of each of the first two channels by
    // min(delay, capacity) samples. `out` may be null (the history only advances) and may
    // equal `in`; a null input channel counts as silence. Channels from 2 on are copied.
    void process (const float* const* in, float* const* out, int channelCount, int n, int delay) noexcept;

    // Audio thread: the second channel's history becomes a copy of the first one's (a
    // channel joining a chain that carried a copy of the first).
    void followFirstChannel() noexcept;

    // Readable from any thread.
    int capacity() const noexcept { return liveCapacity.load (std::memory_order_acquire); }
    int pendingCapacity() const noexcept { return pending.load (std::memory_order_acquire); }

    // Set by the audio thread when a call asked for more delay than the line holds.
    bool shortfall() const noexcept { return shortfallFlag.load (std::memory_order_relaxed); }

    // The owner's diagnostic reports a shortfall once; prepare does not clear this.
    bool shortfallReported() const noexcept { return reported.load (std::memory_order_relaxed); }
    void markShortfallReported() noexcept { reported.store (true, std::memory_order_relaxed); }

private:
    struct Buffers
    {
        std::vector<float> history[delayedChannels]; // ring, oldest sample at `oldest`
        std::vector<float> aside;                    // delayed samples taken out of the ring
    };

    void adoptPendingGrowth() noexcept;
    void delayChannel (float* ring, const float* x, float* y, int n, int d) noexcept;
    void appendToRing (float* ring, const float* x, int n) const noexcept;

    Buffers live;
    Buffers spare; // filled by reserve, swapped in by the audio thread
    int oldest = 0;
    std::atomic<int> liveCapacity { 0 };
    std::atomic<int> pending { 0 };
    std::atomic<bool> shortfallFlag { false };
    std::atomic<bool> reported { false };
};
} // namespace tonewell::dsp
