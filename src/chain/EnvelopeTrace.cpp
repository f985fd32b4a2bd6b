/*
 * Turns the cutoff left by each audio block into evenly timed points in a lock-free ring, which a
 * reader fetches by number.
 */
#include "chain/EnvelopeTrace.h"

#include <algorithm>
#include <cmath>

namespace tonewell::dsp
{
void EnvelopeTrace::prepare (double sampleRate) noexcept
{
    const double rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    // 240 samples at 48 kHz. At least 1, or the loop in advance() would not end.
    tick = std::max (1, static_cast<int> (std::lround (0.005 * rate)));
    position = 0;
}

void EnvelopeTrace::advance (float cutoffHz, int n, bool record) noexcept
{
    current.store (cutoffHz, std::memory_order_relaxed);
    if (! record)
    {
        // Drops the partial period, so recording resumes with a full one.
        position = 0;
        return;
    }
    // The block's end cutoff stands for every 5 ms period that ended inside it.
    for (position += n; position >= tick; position -= tick)
        write (cutoffHz);
}

void EnvelopeTrace::write (float cutoffHz) noexcept
{
    const std::uint32_t number = counter.load (std::memory_order_relaxed);
    auto& slot = ring[number % ringSize];
    slot.stamp.store (0, std::memory_order_relaxed);
    // Keeps the zero stamp ahead of the new cutoff for a reader.
    std::atomic_thread_fence (std::memory_order_release);
    slot.cutoff.store (cutoffHz, std::memory_order_relaxed);
    slot.stamp.store (number + 1, std::memory_order_release);
    counter.store (number + 1, std::memory_order_release);
}

bool EnvelopeTrace::read (std::uint32_t number, float& cutoffHz) const noexcept
{
    const auto& slot = ring[number % ringSize];
    const std::uint32_t before = slot.stamp.load (std::memory_order_acquire);
    const float value = slot.cutoff.load (std::memory_order_relaxed);
    std::atomic_thread_fence (std::memory_order_acquire);
    const std::uint32_t after = slot.stamp.load (std::memory_order_relaxed);
    // Fails for a point not yet written, overwritten 256 points later, or being written; cutoffHz
    // then stays untouched.
    if (before != number + 1 || after != number + 1)
        return false;
    cutoffHz = value;
    return true;
}
} // namespace tonewell::dsp
