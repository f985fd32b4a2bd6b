/*
 * Turns the time spent in each slot into a percentage of the time the block lasts. update() feeds
 * a smoothed mean, a worst value and an overrun count, and gathers the total's peak into a ring of
 * history windows. The atomics are relaxed, so values read together may come from different
 * updates.
 */
#include "chain/DspReport.h"

#include <algorithm>
#include <cmath>

namespace tonewell
{
const char* DspReport::label (int slot) noexcept
{
    static constexpr const char* labels[slotCount] = { "TOTAL", "TUNER", "GATE", "COMP", "OCTAVE", "ENVELOPE",
                                                       "DRIVE", "AMP", "AMP EQ", "CHORUS", "PHASER", "DELAY",
                                                       "REVERB", "CAB", "LIMIT", "OUT" };
    return slot >= 0 && slot < slotCount ? labels[slot] : "";
}

void DspReport::update (const std::array<double, slotCount>& nanos, int samples, double sampleRate) noexcept
{
    // Written as a negated comparison so that a NaN rate is turned away too.
    if (! (sampleRate > 0.0))
        return;

    // 480 samples at 48 kHz last 10,000,000 ns, so a slot that took 2,500,000 ns reads 25 %.
    const double budget = static_cast<double> (samples) / sampleRate * 1.0e9;
    if (! (budget > 0.0))
        return;

    for (int s = 0; s < slotCount; ++s)
    {
        const auto p = static_cast<float> (nanos[static_cast<size_t> (s)] / budget * 100.0);
        const float m = mean[static_cast<size_t> (s)].load (std::memory_order_relaxed);
        // Moves 8 % of the way per update, whatever the block size: a steady 50 % takes the mean
        // from 0 to 4, then 7.68.
        mean[static_cast<size_t> (s)].store (m + (p - m) * 0.08f, std::memory_order_relaxed);
        const float w = worst[static_cast<size_t> (s)].load (std::memory_order_relaxed);
        if (p > w)
            worst[static_cast<size_t> (s)].store (p, std::memory_order_relaxed);
    }

    if (nanos[total] > budget)
        overruns.fetch_add (1, std::memory_order_relaxed);

    windowPeak = std::max (windowPeak, static_cast<float> (nanos[total] / budget * 100.0));
    windowSamples += static_cast<std::uint32_t> (samples);

    // At 48 kHz a window is 1600 samples. Blocks are not split, so with 512 samples it closes
    // after four, at 2048, and the next starts from zero.
    const auto window = static_cast<std::uint32_t> (std::lround (sampleRate / 30.0));
    if (windowSamples >= window)
    {
        const auto index = (historyIndex.load (std::memory_order_relaxed) + 1) % historyLength;
        historyIndex.store (index, std::memory_order_relaxed);
        history[index].store (windowPeak, std::memory_order_relaxed);
        windowPeak = 0.0f;
        windowSamples = 0;
    }
}
void DspReport::restart() noexcept
{
    for (auto* values : { &mean, &worst })
        for (auto& value : *values)
            value.store (0.0f, std::memory_order_relaxed);
    for (auto& value : history)
        value.store (0.0f, std::memory_order_relaxed);
    overruns.store (0, std::memory_order_relaxed);
    // The index advances before each store, so the first window after a restart lands in entry 1.
    historyIndex.store (0, std::memory_order_relaxed);
    windowPeak = 0.0f;
    windowSamples = 0;
}
} // namespace tonewell
