/*
 * Keeps the newest input of two channels in rings that share one position, and builds each output
 * block from old ring samples followed by the start of the new input. process first adopts any
 * waiting larger buffers, then runs both rings, and only then moves the shared position. Growth is
 * a handshake on the pending count: non-zero gives the spare buffers to the audio thread, zero
 * gives them back to reserve.
 */
#include "chain/LatencyLine.h"

#include <algorithm>
#include <cstring>

namespace tonewell::dsp
{
void LatencyLine::prepare (int capacity)
{
    const int k = std::max (0, capacity);
    for (auto& h : live.history)
        h.assign (static_cast<size_t> (k), 0.0f);
    live.aside.assign (static_cast<size_t> (k), 0.0f);
    // Drops any buffers that were reserved but not yet adopted.
    spare = Buffers {};
    oldest = 0;
    liveCapacity.store (k, std::memory_order_release);
    pending.store (0, std::memory_order_release);
    shortfallFlag.store (false, std::memory_order_relaxed);
}

void LatencyLine::reserve (int capacity)
{
    if (pending.load (std::memory_order_acquire) != 0 || capacity <= liveCapacity.load (std::memory_order_acquire))
        return;

    // The audio thread has finished with the spare set once `pending` reads 0.
    for (auto& h : spare.history)
        h.assign (static_cast<size_t> (capacity), 0.0f);
    spare.aside.assign (static_cast<size_t> (capacity), 0.0f);
    // Published last: the release store makes the filled spare buffers visible to the audio thread
    // that reads this count with acquire.
    pending.store (capacity, std::memory_order_release);
}

void LatencyLine::adoptPendingGrowth() noexcept
{
    const int p = pending.load (std::memory_order_acquire);
    const int k = liveCapacity.load (std::memory_order_relaxed);
    if (p <= k)
        return;

    // The grown history is (p - k) zeros followed by the old history, oldest first.
    for (int c = 0; c < delayedChannels; ++c)
    {
        // With k = 4, oldest = 1 and p = 6, a ring holding d a b c becomes 0 0 a b c d: three
        // samples from position 1 onwards, then the one before it.
        const float* ring = live.history[c].data();
        float* grown = spare.history[c].data() + (p - k);
        const int tail = k - oldest;
        std::copy (ring + oldest, ring + k, grown);
        std::copy (ring, ring + oldest, grown + tail);
    }
    std::swap (live, spare);
    // The grown ring is laid out in time order, so its oldest sample is at index 0.
    oldest = 0;
    liveCapacity.store (p, std::memory_order_release);
    // Must follow the swap and the copies. Once this reads 0, reserve may reassign the spare set,
    // which now holds the old buffers.
    pending.store (0, std::memory_order_release);
}

void LatencyLine::appendToRing (float* ring, const float* x, int n) const noexcept
{
    const int k = liveCapacity.load (std::memory_order_relaxed);
    if (k == 0)
        return;

    // Only the newest k input samples survive; they land where the oldest ones were.
    const int kept = std::min (n, k);
    // The position where the last kept samples begin. With k = 4, oldest = 3 and n = 6, four are
    // kept and writing starts at (3 + 6 - 4) % 4 = 1, which is also the oldest position after this
    // block.
    int pos = static_cast<int> ((static_cast<long long> (oldest) + n - kept) % k);
    const float* src = x != nullptr ? x + (n - kept) : nullptr;
    int left = kept;
    while (left > 0)
    {
        const int run = std::min (left, k - pos);
        if (src != nullptr)
        {
            std::memcpy (ring + pos, src, sizeof (float) * static_cast<size_t> (run));
            src += run;
        }
        else
        {
            std::fill (ring + pos, ring + pos + run, 0.0f);
        }
        // The first run may end at the ring's end; what is left continues from index 0, so there
        // are at most two runs.
        left -= run;
        pos = 0;
    }
}

void LatencyLine::delayChannel (float* ring, const float* x, float* y, int n, int d) noexcept
{
    const int k = liveCapacity.load (std::memory_order_relaxed);
    const int fromHistory = std::min (n, d);

    // Take the delayed history out before the new input overwrites it.
    if (y != nullptr && fromHistory > 0)
    {
        float* aside = live.aside.data();
        // The newest sample sits just before `oldest`, so d samples back is oldest - d; adding k
        // keeps it from going negative. With k = 5, oldest = 2 and d = 3 the reads are 4, 0, 1. A
        // capacity of 0 forces d to 0, so this modulo is not reached then.
        int pos = (oldest + k - d) % k;
        for (int j = 0; j < fromHistory; ++j)
        {
            aside[j] = ring[pos];
            pos = pos + 1 == k ? 0 : pos + 1;
        }
    }

    appendToRing (ring, x, n);

    if (y == nullptr)
        return;

    if (d == 0)
    {
        if (x == nullptr)
            std::fill (y, y + n, 0.0f);
        else if (x != y)
            std::memcpy (y, x, sizeof (float) * static_cast<size_t> (n));
        return;
    }

    // The input shifts by d within the block. When x and y are the same buffer the ranges overlap,
    // hence memmove.
    if (n > d)
    {
        if (x == nullptr)
            std::fill (y + d, y + n, 0.0f);
        else
            std::memmove (y + d, x, sizeof (float) * static_cast<size_t> (n - d));
    }
    // Comes last because in place the start of y is still input that the move above has to read.
    std::copy (live.aside.data(), live.aside.data() + fromHistory, y);
}

void LatencyLine::followFirstChannel() noexcept
{
    // Both rings share `oldest`, so an element-by-element copy is also aligned in time.
    std::copy (live.history[0].begin(), live.history[0].end(), live.history[1].begin());
}

void LatencyLine::process (const float* const* in, float* const* out, int channelCount, int n, int delay) noexcept
{
    adoptPendingGrowth();

    const int k = liveCapacity.load (std::memory_order_relaxed);
    // Raised even for an empty block, since the length is checked afterwards.
    if (delay > k)
        shortfallFlag.store (true, std::memory_order_relaxed);
    if (n < 1)
        return;

    const int d = delay <= 0 ? 0 : std::min (delay, k);
    const int covered = std::clamp (channelCount, 0, delayedChannels);

    for (int c = 0; c < delayedChannels; ++c)
    {
        float* ring = live.history[c].data();
        if (c < covered)
        {
            const float* x = in != nullptr ? in[c] : nullptr;
            float* y = out != nullptr ? out[c] : nullptr;
            delayChannel (ring, x, y, n, d);
        }
        else
        {
            // Uncovered channels hear silence, so they stay time-aligned.
            appendToRing (ring, nullptr, n);
        }
    }
    // Advanced once, after both channels, because each of them reads and writes relative to the
    // old position.
    if (k > 0)
        oldest = static_cast<int> ((static_cast<long long> (oldest) + n) % k);

    if (in == nullptr || out == nullptr)
        return;
    for (int c = delayedChannels; c < channelCount; ++c)
        if (in[c] != nullptr && out[c] != nullptr && in[c] != out[c])
            std::memcpy (out[c], in[c], sizeof (float) * static_cast<size_t> (n));
}
} // namespace tonewell::dsp
