#pragma once

#include <atomic>

namespace tonewell
{
// What the chain publishes for the editors. The audio thread writes with exchange (or a
// compare-exchange maximum for running peaks); the editors read, or take by exchanging
// with a reset value.
struct ChainMeters
{
    std::atomic<float> inputLevelDb { -90.0f };
    std::atomic<bool> inputClip { false };
    std::atomic<float> litPeak { -1.0f };
    std::atomic<float> litRatio { -1.0f };
    std::atomic<float> gateGainDb { 0.0f };
    std::atomic<bool> gateCutWhilePlaying { false };
    std::atomic<float> compReductionDb { 0.0f };
    std::atomic<float> driveInPeak { 0.0f };
    std::atomic<float> driveOutPeak { 0.0f };
    std::atomic<float> ampLevelDb { -90.0f };
    std::atomic<float> cabLevelDb { -90.0f };
    std::atomic<float> limiterReductionDb { 0.0f };
    std::atomic<bool> limiterActive { false };
    std::atomic<float> outputLevelDb { -90.0f };
    std::atomic<bool> outputClip { false };

    // Raises a running maximum; never lowers it.
    static void raise (std::atomic<float>& peak, float value) noexcept
    {
        float current = peak.load (std::memory_order_relaxed);
        while (value > current && ! peak.compare_exchange_weak (current, value, std::memory_order_relaxed))
        {
        }
    }
};
} // namespace tonewell
