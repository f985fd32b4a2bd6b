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
// race-free. The scope asks for another bucket count (its width in pixels) with
// `requestBucketCount`; the audio thread takes the request over at the start of its next
// block and starts the history again, so the layout never changes under its feet.
class AmpMonitor
{
public:
    static constexpr int ringLength = 2048;
    static constexpr int maxBuckets = 4096;
    static constexpr int defaultBucketCount = 640;

    // Audio stopped: bucket length for 3 s over the buckets, level smoothing, history and
    // levels cleared. The rings are left as they are. A pending bucket-count request is
    // taken over here.
    void prepare (double sampleRate) noexcept;

    // Message thread: asks for `count` buckets over the 3 s (clamped to 1..maxBuckets).
    // The audio thread takes it over before its next block: bucket length for the new
    // count, history, levels and counters cleared, `configuration` raised.
    void requestBucketCount (int count) noexcept;
    int requestedBucketCount() const noexcept { return requested.load (std::memory_order_relaxed); }

    // Audio thread: pre = the device input (before the amp stage's gains), post = the
    // device output, n samples each.
    void feed (const float* pre, const float* post, int n) noexcept;

    // Audio thread: rings, history and levels cleared and `configuration` raised, for a
    // scope that starts watching after pieces that were not fed.
    void restart() noexcept;

    // Scope: copies both rings oldest first; false when a write was in progress or
    // happened meanwhile (try again at the next frame).
    bool copyRings (float* pre, float* post) const noexcept;

    // Scope: one history entry (min/max of both sides) and the counters.
    struct Bucket
    {
        float preMin, preMax, postMin, postMax;
    };
    Bucket bucket (int index) const noexcept;
    int bucketCount() const noexcept { return buckets.load (std::memory_order_acquire); }
    int bucketIndex() const noexcept { return currentBucket.load (std::memory_order_relaxed); }
    int bucketsDone() const noexcept { return done.load (std::memory_order_acquire); }
    int bucketLength() const noexcept { return length.load (std::memory_order_relaxed); }
    // Samples already in the bucket being filled (the scope slides by this fraction).
    int bucketFill() const noexcept { return fill.load (std::memory_order_relaxed); }
    float rmsRatio() const noexcept { return ratio.load (std::memory_order_relaxed); }
    double sampleRate() const noexcept { return rate.load (std::memory_order_relaxed); }
    // Raised by every prepare and every adopted request: a reader that sees it change
    // during a copy drops that copy.
    unsigned configuration() const noexcept { return generation.load (std::memory_order_acquire); }
    // Whether the rings were ever written.
    bool hasRings() const noexcept { return sequence.load (std::memory_order_acquire) != 0; }

private:
    void finishBucket() noexcept;
    // Audio side: the bucket layout for `count` buckets at the current rate, history cleared.
    void configure (int count) noexcept;

    std::array<std::atomic<float>, ringLength> preRing {};
    std::array<std::atomic<float>, ringLength> postRing {};
    std::atomic<int> writeIndex { 0 };
    std::atomic<int> sequence { 0 };
    std::array<std::atomic<float>, maxBuckets> preMin {};
    std::array<std::atomic<float>, maxBuckets> preMax {};
    std::array<std::atomic<float>, maxBuckets> postMin {};
    std::array<std::atomic<float>, maxBuckets> postMax {};
    std::atomic<int> length { 1 };
    std::atomic<int> buckets { defaultBucketCount };
    std::atomic<int> requested { 0 };
    std::atomic<int> currentBucket { 0 };
    std::atomic<int> fill { 0 };
    std::atomic<double> rate { 48000.0 };
    double sumSquares[2] {};
    float smoothedRms[2] {};
    std::atomic<float> ratio { 1.0f };
    float smoothing = 0.0f;
    std::atomic<int> done { 0 };
    std::atomic<unsigned> generation { 0 };
};
} // namespace tonewell::dsp
