#pragma once

#include <array>
#include <atomic>

namespace tonewell::dsp
{
// What the device scope draws: the last 2048 samples before and after the captured
// device, and a 3-second level history of per-bucket minima and maxima with the
// after-trace scaled to the before-trace's loudness. The audio thread writes; the scope
// reads the rings under the sequence counter and the buckets when `bucketsDone` moves
// (a torn bucket is tolerated). Every element is a relaxed atomic, so the reads are
// race-free.
class AmpMonitor
{
public:
    static constexpr int ringLength = 2048;
    static constexpr int maxBuckets = 4096;
    static constexpr int defaultBucketCount = 640;

    // Audio stopped: bucket length for 3 s over the buckets, level smoothing, history and
    // levels cleared. The rings are left as they are.
    void prepare (double sampleRate) noexcept;

    // Audio thread: pre = the device input (before the amp stage's gains), post = the
    // device output, n samples each.
    void feed (const float* pre, const float* post, int n) noexcept;

    // Scope: copies both rings oldest first; false when a write was in progress or
    // happened meanwhile (try again at the next frame).
    bool copyRings (float* pre, float* post) const noexcept;

    // Scope: one history entry (min/max of both sides) and the counters.
    struct Bucket
    {
        float preMin, preMax, postMin, postMax;
    };
    Bucket bucket (int index) const noexcept;
    int bucketCount() const noexcept { return buckets; }
    int bucketIndex() const noexcept { return currentBucket.load (std::memory_order_relaxed); }
    int bucketsDone() const noexcept { return done.load (std::memory_order_acquire); }
    int bucketLength() const noexcept { return length; }
    float rmsRatio() const noexcept { return ratio; }

private:
    void finishBucket() noexcept;

    std::array<std::atomic<float>, ringLength> preRing {};
    std::array<std::atomic<float>, ringLength> postRing {};
    std::atomic<int> writeIndex { 0 };
    std::atomic<int> sequence { 0 };
    std::array<std::atomic<float>, maxBuckets> preMin {};
    std::array<std::atomic<float>, maxBuckets> preMax {};
    std::array<std::atomic<float>, maxBuckets> postMin {};
    std::array<std::atomic<float>, maxBuckets> postMax {};
    int length = 1;
    int buckets = defaultBucketCount;
    std::atomic<int> currentBucket { 0 };
    int fill = 0;
    double sumSquares[2] {};
    float smoothedRms[2] {};
    float ratio = 1.0f;
    float smoothing = 0.0f;
    std::atomic<int> done { 0 };
};
} // namespace tonewell::dsp
