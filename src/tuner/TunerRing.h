#pragma once

#include <atomic>
#include <cstdint>

namespace tonewell
{
// The lock-free hand-over of input samples from the audio thread to the tuner, which
// runs on the message thread. Sample number t (counted since construction) lives in
// slot t mod `size`. The writer announces how far it is about to write (`pending`)
// before touching any slot and publishes `committed` afterwards; a reader copies first
// and re-reads `pending` afterwards, so it can discard whatever may have been
// overwritten while it copied. Slots are relaxed atomics: a racing copy is well defined,
// and the counters carry the ordering (release by the writer, acquire by the reader).
class TunerRing
{
public:
    static constexpr int size = 32768;
    static constexpr uint32_t mask = size - 1;

    TunerRing() noexcept;

    // Audio thread: appends n input samples. No allocation, no lock.
    void write (const float* input, int n) noexcept;

    // Result of taking new samples: how many were copied, how many older ones were
    // passed over (too many, or overwritten during the copy), and the `committed` total
    // the take went up to.
    struct Take
    {
        uint32_t taken = 0;
        uint32_t skipped = 0;
        uint32_t committed = 0;
    };

    // Reader: copies the samples written since `readTotal` into dest, at most maxTake of
    // the newest, dropping from the front any that the writer may have overwritten.
    Take takeNew (uint32_t readTotal, float* dest, uint32_t maxTake) const noexcept;

    // Reader: copies all slots, oldest first (starting at `writePos`). A block written
    // meanwhile may tear the copy; the needle tolerates that.
    void snapshot (float* dest) const noexcept;
    // The same for the newer part only: oldest-first slots `first` .. size - 1 into
    // dest[first] .. dest[size - 1]; dest's earlier entries are left alone.
    void snapshot (float* dest, int first) const noexcept;

    uint32_t committedTotal() const noexcept { return committed.load (std::memory_order_acquire); }
    int32_t sequenceCount() const noexcept { return sequence.load (std::memory_order_acquire); }

    std::atomic<float> samples[size];
    std::atomic<int32_t> writePos { 0 };
    std::atomic<int32_t> sequence { 0 };   // raised before and after every block
    std::atomic<uint32_t> committed { 0 }; // samples completely written (wraps at 2^32)
    std::atomic<uint32_t> pending { 0 };   // total once the block being written is done
};
} // namespace tonewell
