/*
 * Records the signal before and after the device for a display: samples go into two rings, and
 * minima, maxima and square sums into a circular history of buckets. feed does both for each piece
 * and hands a full bucket to finishBucket, which scales its after-trace by a smoothed loudness
 * ratio. The sequence counter is raised before and after the rings are written, so an odd value
 * means a write is under way and copyRings can detect a clash. The history layout changes in
 * configure alone, reached from prepare, restart and feed.
 */
#include "chain/AmpMonitor.h"

#include "chain/FilterMath.h"

#include <algorithm>
#include <cmath>

namespace tonewell::dsp
{
namespace
{
constexpr auto relaxed = std::memory_order_relaxed;
// About -70 dB relative to 1.0; a bucket with both sides below it counts as silence.
constexpr float silentRms = 3.2e-4f;

void store (std::atomic<float>& a, float v) noexcept
{
    a.store (v, relaxed);
}

// A sample that is not finite reads as silence: one of them in the level sums would
// hold the smoothed levels, and with them the level match, at NaN or infinity for good.
float finiteOrZero (float x) noexcept
{
    return std::isfinite (x) ? x : 0.0f;
}
} // namespace

void AmpMonitor::prepare (double sampleRate) noexcept
{
    rate.store (sampleRate, relaxed);
    const int wanted = requested.load (relaxed);
    // Zero means no count was asked for, so the current one stays; a request is not erased once
    // taken, so it also holds for later calls.
    configure (wanted > 0 ? wanted : buckets.load (relaxed));
}

void AmpMonitor::restart() noexcept
{
    sequence.fetch_add (1, std::memory_order_acq_rel);
    for (auto* ring : { &preRing, &postRing })
        for (auto& value : *ring)
            store (value, 0.0f);
    sequence.fetch_add (1, std::memory_order_release);
    const int wanted = requested.load (relaxed);
    configure (wanted > 0 ? wanted : buckets.load (relaxed));
}

void AmpMonitor::requestBucketCount (int count) noexcept
{
    // The lower limit keeps 0 free to mean no request and keeps configure from dividing by zero.
    requested.store (std::clamp (count, 1, maxBuckets), relaxed);
}

void AmpMonitor::configure (int count) noexcept
{
    const double sampleRate = rate.load (relaxed);
    // At 48000 Hz and 640 buckets this gives 144000 / 640 = 225 samples; the maximum covers rates
    // so low that the quotient falls below one.
    const int bucketLength = std::max (1, static_cast<int> (3.0 * sampleRate / count));
    buckets.store (count, std::memory_order_release);
    length.store (bucketLength, relaxed);
    // The levels are smoothed once per finished bucket, so the coefficient is worked out at the
    // bucket rate, 48000 / 225 = 213.3 per second in that example.
    smoothing = static_cast<float> (cmath::onePoleCoefficient (1.75, std::max (sampleRate / bucketLength, 1.0)));
    for (int i = 0; i < maxBuckets; ++i)
    {
        store (preMin[static_cast<size_t> (i)], 0.0f);
        store (preMax[static_cast<size_t> (i)], 0.0f);
        store (postMin[static_cast<size_t> (i)], 0.0f);
        store (postMax[static_cast<size_t> (i)], 0.0f);
    }
    currentBucket.store (0, relaxed);
    fill.store (0, relaxed);
    sumSquares[0] = sumSquares[1] = 0.0;
    smoothedRms[0] = smoothedRms[1] = 0.0f;
    ratio.store (1.0f, relaxed);
    done.store (0, std::memory_order_release);
    generation.fetch_add (1, std::memory_order_release);
}

void AmpMonitor::feed (const float* pre, const float* post, int n) noexcept
{
    sequence.fetch_add (1, std::memory_order_acq_rel);
    int w = writeIndex.load (relaxed);
    for (int i = 0; i < n; ++i)
    {
        store (preRing[static_cast<size_t> (w)], finiteOrZero (pre[i]));
        store (postRing[static_cast<size_t> (w)], finiteOrZero (post[i]));
        w = (w + 1) % ringLength;
    }
    writeIndex.store (w, relaxed);
    sequence.fetch_add (1, std::memory_order_release);

    // A new bucket count asked for by the scope starts here, between two blocks.
    const int wanted = requested.load (relaxed);
    if (wanted > 0 && wanted != buckets.load (relaxed))
        configure (wanted);

    // Read after a possible configure, which changes the length and resets the fill.
    const int bucketLength = length.load (relaxed);
    int filled = fill.load (relaxed);
    for (int i = 0; i < n; ++i)
    {
        const auto b = static_cast<size_t> (currentBucket.load (relaxed));
        const float a = finiteOrZero (pre[i]);
        const float p = finiteOrZero (post[i]);
        // The first sample overwrites what this bucket held from the previous lap of the history.
        if (filled == 0)
        {
            store (preMin[b], a);
            store (preMax[b], a);
            store (postMin[b], p);
            store (postMax[b], p);
        }
        else
        {
            store (preMin[b], std::min (preMin[b].load (relaxed), a));
            store (preMax[b], std::max (preMax[b].load (relaxed), a));
            store (postMin[b], std::min (postMin[b].load (relaxed), p));
            store (postMax[b], std::max (postMax[b].load (relaxed), p));
        }
        sumSquares[0] += static_cast<double> (a) * a;
        sumSquares[1] += static_cast<double> (p) * p;
        if (++filled >= bucketLength)
        {
            finishBucket();
            filled = 0;
        }
        fill.store (filled, relaxed);
    }
}

void AmpMonitor::finishBucket() noexcept
{
    const auto b = static_cast<size_t> (currentBucket.load (relaxed));
    const int bucketLength = length.load (relaxed);
    float rms[2];
    for (int side = 0; side < 2; ++side)
    {
        rms[side] = static_cast<float> (std::sqrt (sumSquares[side] / std::max (bucketLength, 1)));
        sumSquares[side] = 0.0;
    }

    if (std::max (rms[0], rms[1]) < silentRms)
    {
        // A silent bucket is drawn as a flat line, and both levels decay by the same factor, so
        // their ratio is kept through a pause.
        store (preMin[b], 0.0f);
        store (preMax[b], 0.0f);
        store (postMin[b], 0.0f);
        store (postMax[b], 0.0f);
        smoothedRms[0] *= smoothing;
        smoothedRms[1] *= smoothing;
    }
    else
    {
        for (int side = 0; side < 2; ++side)
            smoothedRms[side] = smoothing * smoothedRms[side] + (1.0f - smoothing) * rms[side];
    }
    // Under this floor the last ratio holds. Levels of 0.2 before and 0.1 after give 2, so an
    // after-peak of 0.3 is stored as 0.6.
    if (smoothedRms[0] > 1.0e-6f && smoothedRms[1] > 1.0e-6f)
        ratio.store (std::clamp (smoothedRms[0] / smoothedRms[1], 0.05f, 20.0f), relaxed);

    // The after-trace is drawn level-matched to the before-trace.
    const float gain = ratio.load (relaxed);
    store (postMin[b], postMin[b].load (relaxed) * gain);
    store (postMax[b], postMax[b].load (relaxed) * gain);

    currentBucket.store ((static_cast<int> (b) + 1) % buckets.load (relaxed), relaxed);
    // Raised last with release order, so a reader that sees the new count through bucketsDone also
    // sees the finished bucket.
    done.fetch_add (1, std::memory_order_release);
}

bool AmpMonitor::copyRings (float* pre, float* post) const noexcept
{
    const int before = sequence.load (std::memory_order_acquire);
    if ((before & 1) != 0)
        return false;
    // Valid only when the sequence is the same even value after the copy.
    const int start = writeIndex.load (relaxed);
    // writeIndex names the next slot to overwrite, hence the oldest sample: at 5 the copy takes
    // slots 5 to 2047, then 0 to 4.
    for (int i = 0; i < ringLength; ++i)
    {
        const auto j = static_cast<size_t> ((start + i) % ringLength);
        pre[i] = preRing[j].load (relaxed);
        post[i] = postRing[j].load (relaxed);
    }
    // Keeps the relaxed sample reads above from moving past the second read of the counter.
    std::atomic_thread_fence (std::memory_order_acquire);
    return sequence.load (relaxed) == before;
}

AmpMonitor::Bucket AmpMonitor::bucket (int index) const noexcept
{
    const auto i = static_cast<size_t> (std::clamp (index, 0, maxBuckets - 1));
    return { preMin[i].load (relaxed), preMax[i].load (relaxed), postMin[i].load (relaxed), postMax[i].load (relaxed) };
}
} // namespace tonewell::dsp
