#pragma once

#include <atomic>
#include <cstdint>

namespace tonewell::core
{
// What the device panel shows of the amp stage: the last 2048 input and output samples of
// channel 0, and an envelope of about three seconds whose output side is matched to the
// input level, so a quiet and a loud capture draw alike. The audio thread writes; the
// panel reads between the hand-over counters (`scopeSeq` is odd while a block is written,
// `envSerial` counts closed buckets).
class StageScope
{
public:
    static constexpr int ringSize = 2048;
    static constexpr int maxBuckets = 4096;

    // Audio stopped.
    void prepare (double sampleRate) noexcept;
    // Audio thread: one block of channel 0, as it entered and left the stage.
    void write (const float* input, const float* output, int n) noexcept;

    float scopeIn[ringSize] = {};
    float scopeOut[ringSize] = {};
    std::int32_t scopeWrite = 0;
    std::atomic<std::int32_t> scopeSeq { 0 };

    float envInMin[maxBuckets] = {};
    float envInMax[maxBuckets] = {};
    float envOutMin[maxBuckets] = {};
    float envOutMax[maxBuckets] = {};
    std::int32_t envBucketSize = 240;
    std::int32_t envBucketCount = 640;
    double envRate = 48000.0;
    std::int32_t envBucket = 0;
    std::int32_t envFill = 0;
    double envSumSq[2] = { 0.0, 0.0 };
    float envSmoothed[2] = { 0.0f, 0.0f };
    float envGain = 1.0f;
    float envDecay = 0.99f;
    std::atomic<std::int32_t> envSerial { 0 };

private:
    void addToEnvelope (float in, float out) noexcept;
    void closeBucket() noexcept;
};
} // namespace tonewell::core
