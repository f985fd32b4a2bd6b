/*
 * Thins two audio signals to roughly 6 kHz and publishes them in rings; push and write both
 * continue from the same published count, so they must share one writer thread.
 */
#include "chain/OctaveScopeFeed.h"

#include <algorithm>
#include <cmath>

namespace tonewell::dsp
{
void OctaveScopeFeed::prepare (double sampleRate) noexcept
{
    const double rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    // 48000 Hz gives step 8 and a 6000 Hz feed; 44100 Hz gives 7.35, rounded to 7, and a 6300 Hz
    // feed.
    step = std::max (1, static_cast<int> (std::lround (rate / 6000.0)));
    phase = 0;
    feedRate.store (rate / step, std::memory_order_relaxed);
}

void OctaveScopeFeed::push (const float* input, const float* output, int n) noexcept
{
    if (input == nullptr || output == nullptr || n <= 0)
        return;
    // phase keeps the spacing even across blocks: with step 8, phase 3 and n 16, samples 5 and 13
    // are kept and phase ends at 3 again.
    const int first = (step - phase) % step;
    const int count = first < n ? (n - 1 - first) / step + 1 : 0;
    if (count > 0)
    {
        const std::uint32_t start = published.load (std::memory_order_relaxed);
        reserved.store (start + static_cast<std::uint32_t> (count), std::memory_order_relaxed);
        std::atomic_thread_fence (std::memory_order_release);
        for (int k = 0, i = first; k < count; ++k, i += step)
        {
            // The ring size divides 2^32, so slots stay consecutive when the counter wraps.
            const auto slot = static_cast<size_t> ((start + static_cast<std::uint32_t> (k)) % ringSize);
            dry[slot].store (input[i], std::memory_order_relaxed);
            added[slot].store (output[i] - input[i], std::memory_order_relaxed);
        }
        published.store (start + static_cast<std::uint32_t> (count), std::memory_order_release);
    }
    phase = (phase + n) % step;
}

void OctaveScopeFeed::write (float dryValue, float addedValue) noexcept
{
    const std::uint32_t index = published.load (std::memory_order_relaxed);
    reserved.store (index + 1, std::memory_order_relaxed);
    std::atomic_thread_fence (std::memory_order_release);
    dry[index % ringSize].store (dryValue, std::memory_order_relaxed);
    added[index % ringSize].store (addedValue, std::memory_order_relaxed);
    published.store (index + 1, std::memory_order_release);
}
} // namespace tonewell::dsp
