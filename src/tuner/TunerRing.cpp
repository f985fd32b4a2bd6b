/*
 * Passes samples from one writer to readers through a ring of atomics and running totals. The
 * writer raises `pending`, fills the slots, then publishes `committed`; takeNew() copies first and
 * checks `pending` last, while snapshot() copies with no such check. Totals wrap at 2^32, a
 * multiple of the ring size, so slot numbers and differences stay right across the wrap.
 */
#include "TunerRing.h"

#include <algorithm>
#include <cstring>

namespace tonewell
{
TunerRing::TunerRing() noexcept
{
    // Gives a snapshot taken before the first block silence to read.
    for (auto& s : samples)
        s.store (0.0f, std::memory_order_relaxed);
}

void TunerRing::write (const float* input, int n) noexcept
{
    if (n <= 0)
        return;

    // The count is odd while a block is being written and even between blocks.
    sequence.fetch_add (1, std::memory_order_relaxed);
    const uint32_t start = committed.load (std::memory_order_relaxed);
    const uint32_t end = start + (uint32_t) n;
    pending.store (end, std::memory_order_relaxed);
    // A reader that sees any overwritten slot must also see the new `pending`.
    std::atomic_thread_fence (std::memory_order_release);

    // Only the newest `size` samples of a huge block can survive in the ring.
    const uint32_t skip = (uint32_t) n > (uint32_t) size ? (uint32_t) n - size : 0;
    // For n = 40000 the first 7232 samples are skipped, yet they still count in the totals.
    for (uint32_t i = skip; i < (uint32_t) n; ++i)
        samples[(start + i) & mask].store (input[i], std::memory_order_relaxed);

    // The slot after the newest sample holds the oldest one, which is where snapshot() starts.
    writePos.store ((int32_t) (end & mask), std::memory_order_relaxed);
    committed.store (end, std::memory_order_release);
    sequence.fetch_add (1, std::memory_order_release);
}

TunerRing::Take TunerRing::takeNew (uint32_t readTotal, float* dest, uint32_t maxTake) const noexcept
{
    Take t;
    t.committed = committed.load (std::memory_order_acquire);
    // Unsigned subtraction survives the wrap: readTotal 4294967290 and committed 10 give 16.
    // readTotal must not be ahead of `committed`, or the difference becomes huge.
    const uint32_t available = t.committed - readTotal;
    t.taken = std::min (available, std::min (maxTake, (uint32_t) size));
    t.skipped = available - t.taken;

    const uint32_t first = readTotal + t.skipped;
    for (uint32_t i = 0; i < t.taken; ++i)
        dest[i] = samples[(first + i) & mask].load (std::memory_order_relaxed);

    std::atomic_thread_fence (std::memory_order_acquire);
    // Sample `first` loses its slot once the writer passes first + size. With first = 0 and
    // pending = 33000, the oldest 232 copies are suspect. The signed cast turns "not reached yet"
    // into a negative number.
    const auto over = (int32_t) (pending.load (std::memory_order_relaxed) - first - (uint32_t) size);
    if (over > 0)
    {
        const uint32_t drop = std::min ((uint32_t) over, t.taken);
        std::memmove (dest, dest + drop, (t.taken - drop) * sizeof (float));
        // Moving the count from taken to skipped keeps their sum equal to the samples available.
        t.skipped += drop;
        t.taken -= drop;
    }
    return t;
}

void TunerRing::snapshot (float* dest) const noexcept { snapshot (dest, 0); }

void TunerRing::snapshot (float* dest, int first) const noexcept
{
    const auto start = (uint32_t) writePos.load (std::memory_order_acquire);
    for (auto i = (uint32_t) std::clamp (first, 0, size); i < (uint32_t) size; ++i)
        dest[i] = samples[(start + i) & mask].load (std::memory_order_relaxed);
}
} // namespace tonewell
