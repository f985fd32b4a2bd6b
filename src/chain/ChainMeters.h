#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>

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

    // Back to the values of a chain that has played nothing (audio thread), for editors
    // that start watching after pieces nobody watched.
    void rest() noexcept
    {
        for (auto* level : { &inputLevelDb, &ampLevelDb, &cabLevelDb, &outputLevelDb })
            level->exchange (-90.0f);
        for (auto* value : { &gateGainDb, &compReductionDb, &driveInPeak, &driveOutPeak, &limiterReductionDb })
            value->exchange (0.0f);
        litPeak.exchange (-1.0f);
        litRatio.exchange (-1.0f);
        for (auto* flag : { &inputClip, &gateCutWhilePlaying, &limiterActive, &outputClip })
            flag->exchange (false);
    }

    // The peak magnitude over n samples of the given channels.
    static float peak (const float* const* channels, int channelCount, int n) noexcept
    {
        float p = 0.0f;
        for (int ch = 0; ch < channelCount; ++ch)
            for (int i = 0; i < n; ++i)
                p = std::max (p, std::fabs (channels[ch][i]));
        return p;
    }

    // 20 log10 of a peak, floored at -90 dB.
    static float levelDb (float peak) noexcept
    {
        return peak > 0.0f ? std::max (20.0f * std::log10 (peak), -90.0f) : -90.0f;
    }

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
