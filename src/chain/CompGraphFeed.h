#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace tonewell::dsp
{
// Level history for the compressor graph: the channel-0 compressor writes one entry per
// 5 ms frame on the audio thread; the editor reads the rings while the graph is shown.
// Entries are relaxed atomics; the write count is published with release order after
// the entry it announces.
class CompGraphFeed
{
public:
    static constexpr int ringSize = 1024;

    std::array<std::atomic<float>, ringSize> inputLevel {};
    std::array<std::atomic<float>, ringSize> outputLevel {};
    std::array<std::atomic<float>, ringSize> minimumGainDb {};
    std::array<std::atomic<float>, ringSize> compressedLevel {};
    std::array<std::atomic<std::int32_t>, ringSize> continuity {}; // 0 marks a restart

    std::atomic<std::int32_t> writeCount { 0 };

    // Audio-thread side ------------------------------------------------------------------
    // Frame length 5 ms, 10 ms level smoothing, no frame in progress.
    void prepare (double sampleRate) noexcept;

    // Drops the frame in progress; the next entry starts a new stretch.
    void restart() noexcept;

    // One sample: mixed output without make-up, dry input, compressed signal and gain (dB).
    // rmsLevels: levels are the smoothed RMS values instead of the sample magnitudes.
    void push (float output, float dry, float compressed, float gainDb, bool rmsLevels) noexcept;

    int frameLength() const noexcept { return frameSamplesTarget; }
    int silentFrames() const noexcept { return silentCount; }

private:
    void writeEntry() noexcept;
    void clearFrame() noexcept;

    float dryMax = 0.0f;
    float outputMax = 0.0f;
    float minGain = 0.0f;
    float dryMeanSquare = 0.0f;
    float outputMeanSquare = 0.0f;
    float compressedMax = 0.0f;
    float compressedMeanSquare = 0.0f;
    float smoothing = 0.002f;
    int frameSamples = 0;
    int frameSamplesTarget = 240;
    int silentCount = 41;
    std::int32_t continuityByte = 0;
};
} // namespace tonewell::dsp
