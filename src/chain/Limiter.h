#pragma once

#include "chain/OversamplingFir.h"

#include <cstdint>
#include <vector>

namespace tonewell::dsp
{
// Linked-channel look-ahead peak limiter working at four times the sample rate, so the
// peaks it holds under the ceiling include the peaks between samples. The gain (in dB)
// drops at once to what the loudest oversampled sample of the next millisecond needs and
// recovers exponentially. Latency is constant: 15 + L base samples (L = 1 ms look-ahead).
//
// prepare: off the audio thread. setParameters, process, reset: audio thread, no
// allocation.
class Limiter
{
public:
    static constexpr int maxChannels = 16;
    static constexpr int oversampling = 4;
    static constexpr int tapsPerPhase = 16;
    static constexpr int maxChunk = 1048576;

    struct Settings
    {
        double ceilingDb = -1.0;
        double releaseMs = 60.0;
    };

    void prepare (double sampleRate, int channels, int maxBlock);
    void setParameters (const Settings& settings) noexcept;
    void process (float* const* channels, int channelCount, int n) noexcept;
    void reset() noexcept;

    float gainReductionDb() const noexcept { return gainDb; }
    bool isReady() const noexcept { return ready; }
    int lookAheadSamples() const noexcept { return ready ? lookAhead : 0; }
    // Base samples between input and output; 0 while not ready.
    int latencySamples() const noexcept { return ready ? tapsPerPhase - 1 + lookAhead : 0; }
    double currentCeilingDb() const noexcept { return ceilingCurrent; }

private:
    void glideCeiling() noexcept;
    void processChunk (float* const* channels, int channelCount, int m) noexcept;
    float windowMaximum (float peak) noexcept;
    void delayThroughRing (float* stream, float* ring, int total) noexcept;

    double sampleRate = 48000.0;
    int preparedChannels = 2;
    int chunkSize = 0;
    bool ready = false;

    Settings applied;
    double ceilingTarget = -1.0;
    double ceilingCurrent = -1.0;
    double ceilingGlide = 0.0;
    bool snap = true;
    float releaseCoefficient = 0.0f;

    int lookAhead = 2;      // base samples
    int delay = 8;          // oversampled samples, 4 x lookAhead (bounded by the ring)

    OversamplingFir oversampler;
    std::vector<std::vector<float>> oversampled;   // per channel, 4 x chunk
    std::vector<std::vector<float>> lookAheadRing; // per channel
    std::vector<float> peakBuffer, gainBuffer, pendingBuffer; // per oversampled sample of a chunk
    int ringWrite = 0;

    // The maximum of the last `window` oversampled peaks, in blocks of `window` samples:
    // within the current block a running maximum from its start, for the block before the
    // maximum from each position to its end; the window's maximum is the larger of the
    // two parts it spans. Before the first block, and after a reset, the peaks were 0.
    std::vector<float> blockPeaks;     // the current block's peaks
    std::vector<float> previousSuffix; // per position, the maximum from there to the end of the block before
    int window = 9;
    int blockPosition = 0;
    float blockPrefix = 0.0f;

    float gainDb = 0.0f;
    int previousChannels = 0;

    // Silence: base samples of it in a row so far (up to settleSamples), and how many empty
    // every filter and ring.
    int quietSamples = 0;
    int settleSamples = 0;
};
} // namespace tonewell::dsp
