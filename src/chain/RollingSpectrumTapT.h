#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

namespace vardo::analysis
{
// A single-writer analysis tap: the audio thread writes samples into a ring and, about
// 30 times a second, copies the newest 2^order of them into a snapshot that a reader on
// another thread takes. `fresh` is the only hand-over: the writer never touches the
// snapshot while it is set, and the reader clears it only after copying.
//
// A tap whose writer never asks for more than 2^largestOrder samples holds only that many
// (ring and snapshot are every instance's memory); orders above it are taken as it.
template <int MaxOrder>
class RollingSpectrumTapT
{
public:
    static constexpr int capacity = 1 << MaxOrder;

    explicit RollingSpectrumTapT (int largestOrder = MaxOrder)
        : largest (std::clamp (largestOrder, 0, MaxOrder)),
          held (1 << largest),
          ring (static_cast<std::size_t> (held), 0.0f),
          snapshot (static_cast<std::size_t> (held), 0.0f)
    {
    }

    struct SnapshotInfo
    {
        int size = 0;  // samples copied, 2^order
        int order = 0;
        int gap = 0;   // samples since the previous snapshot, at most `capacity`
    };

    // Audio stopped: the tap starts counting again and the next write snapshots at once
    // when enough samples have passed.
    void reset() noexcept
    {
        written = 0;
        snapshotAt = 0;
        snapshotOrderUsed = -1;
    }

    // Audio thread.
    void write (const float* samples, int n, int order, double sampleRate) noexcept
    {
        if (samples != nullptr && n > 0)
            appendToRing (samples, n);

        const int o = std::clamp (order, 0, largest);
        const std::uint64_t size = std::uint64_t { 1 } << o;
        if (written < size || fresh.load (std::memory_order_acquire))
            return;

        const double interval = std::max (1.0, std::nearbyint (std::max (sampleRate, 8000.0) / 30.0));
        const bool due = o != snapshotOrderUsed || static_cast<double> (written - snapshotAt) >= interval;
        if (! due)
            return;

        copyNewest (static_cast<int> (size));
        snapshotSize = static_cast<int> (size);
        snapshotOrder = o;
        snapshotGap = static_cast<int> (std::min<std::uint64_t> (written - snapshotAt, capacity));
        snapshotAt = written;
        snapshotOrderUsed = o;
        fresh.store (true, std::memory_order_release);
    }

    // Reader thread: copies a fresh snapshot (at most destCapacity samples) and releases
    // it to the writer. False when there is none.
    bool takeSnapshot (float* dest, int destCapacity, SnapshotInfo& info) noexcept
    {
        if (! fresh.load (std::memory_order_acquire))
            return false;
        const int count = std::min (snapshotSize, std::max (0, destCapacity));
        std::copy (snapshot.begin(), snapshot.begin() + count, dest);
        info = { snapshotSize, snapshotOrder, snapshotGap };
        fresh.store (false, std::memory_order_release);
        return true;
    }

    bool isFresh() const noexcept { return fresh.load (std::memory_order_acquire); }
    // Bytes of samples held apart from the object (ring and snapshot).
    std::size_t bytesHeld() const noexcept { return 2 * static_cast<std::size_t> (held) * sizeof (float); }
    std::uint64_t samplesWritten() const noexcept { return written; }

private:
    void appendToRing (const float* samples, int n) noexcept
    {
        // Only the newest `held` samples can survive.
        const int kept = std::min (n, held);
        const std::uint64_t firstKept = written + static_cast<std::uint64_t> (n - kept);
        int pos = static_cast<int> (firstKept % static_cast<std::uint64_t> (held));
        const float* src = samples + (n - kept);
        int left = kept;
        while (left > 0)
        {
            const int run = std::min (left, held - pos);
            std::copy (src, src + run, ring.begin() + pos);
            src += run;
            left -= run;
            pos = 0;
        }
        written += static_cast<std::uint64_t> (n);
    }

    void copyNewest (int size) noexcept
    {
        const int start = static_cast<int> ((written - static_cast<std::uint64_t> (size)) % static_cast<std::uint64_t> (held));
        const int firstRun = std::min (size, held - start);
        std::copy (ring.begin() + start, ring.begin() + start + firstRun, snapshot.begin());
        std::copy (ring.begin(), ring.begin() + (size - firstRun), snapshot.begin() + firstRun);
    }

    int largest = MaxOrder;
    int held = capacity;
    std::vector<float> ring;
    std::uint64_t written = 0;
    std::uint64_t snapshotAt = 0;
    int snapshotOrderUsed = -1;
    std::atomic<bool> fresh { false };
    std::vector<float> snapshot;
    int snapshotSize = 0;
    int snapshotOrder = 0;
    int snapshotGap = 0;
};
} // namespace vardo::analysis
