/*
 * Records a stage's input and output for display, as raw samples in a ring and as a minimum and
 * maximum per bucket. write fills the ring first, between two steps of scopeSeq, then passes each
 * sample pair to addToEnvelope, which calls closeBucket once a bucket is full. closeBucket updates
 * the level match and scales the finished output extremes; those of the bucket still being filled
 * are unscaled.
 */
#include "devices/StageScope.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tonewell::core
{
namespace
{
// Below this RMS a bucket counts as silence and leaves the level match alone.
constexpr double quietRms = 0.00032;
}

void StageScope::prepare (double sampleRate) noexcept
{
    const double rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    envRate = rate;
    // 640 buckets cover about three seconds; the level match has a 1.75 s time constant.
    envBucketSize = std::max (1, static_cast<std::int32_t> (3.0 * rate / 640.0));
    // At 48 kHz a bucket has 225 samples, about 213 buckets pass per second, and the decay is
    // about 0.9973 per bucket.
    envDecay = static_cast<float> (std::exp (-1.0 / (1.75 * std::max (1.0, rate / envBucketSize))));
    envBucket = 0;
    envFill = 0;
    envSumSq[0] = envSumSq[1] = 0.0;
    envSmoothed[0] = envSmoothed[1] = 0.0f;
    std::fill (std::begin (envInMin), std::end (envInMin), 0.0f);
    std::fill (std::begin (envInMax), std::end (envInMax), 0.0f);
    std::fill (std::begin (envOutMin), std::end (envOutMin), 0.0f);
    std::fill (std::begin (envOutMax), std::end (envOutMax), 0.0f);
    envGain = 1.0f;
    envSerial.store (0);
}

void StageScope::write (const float* input, const float* output, int n) noexcept
{
    if (input == nullptr || output == nullptr || n <= 0)
        return;
    scopeSeq.fetch_add (1);
    for (int k = 0; k < n; ++k)
    {
        scopeIn[scopeWrite] = input[k];
        scopeOut[scopeWrite] = output[k];
        scopeWrite = (scopeWrite + 1) % ringSize;
    }
    scopeSeq.fetch_add (1);

    for (int k = 0; k < n; ++k)
        addToEnvelope (input[k], output[k]);
}

void StageScope::addToEnvelope (float in, float out) noexcept
{
    const int b = envBucket;
    if (envFill == 0)
    {
        // The first sample overwrites what the bucket held from the previous round.
        envInMin[b] = envInMax[b] = in;
        envOutMin[b] = envOutMax[b] = out;
    }
    else
    {
        envInMin[b] = std::min (envInMin[b], in);
        envInMax[b] = std::max (envInMax[b], in);
        envOutMin[b] = std::min (envOutMin[b], out);
        envOutMax[b] = std::max (envOutMax[b], out);
    }
    envSumSq[0] += static_cast<double> (in) * in;
    envSumSq[1] += static_cast<double> (out) * out;
    if (++envFill >= envBucketSize)
        closeBucket();
}

void StageScope::closeBucket() noexcept
{
    const int b = envBucket;
    const double size = std::max (1, envBucketSize);
    const double rms[2] = { std::sqrt (envSumSq[0] / size), std::sqrt (envSumSq[1] / size) };
    if (std::max (rms[0], rms[1]) < quietRms)
    {
        envInMin[b] = envInMax[b] = envOutMin[b] = envOutMax[b] = 0.0f;
        // Both levels shrink by the same factor, so their ratio holds through a pause.
        envSmoothed[0] *= envDecay;
        envSmoothed[1] *= envDecay;
    }
    else
    {
        for (int i = 0; i < 2; ++i)
            envSmoothed[i] = envDecay * envSmoothed[i] + (1.0f - envDecay) * static_cast<float> (rms[i]);
        // Both levels start at zero and build up at the same rate, so the ratio is usable from the
        // first loud bucket. Input at 0.1 and output at 0.4 give a gain of 0.25.
        if (envSmoothed[0] > 1e-6f && envSmoothed[1] > 1e-6f)
            envGain = std::clamp (envSmoothed[0] / envSmoothed[1], 0.05f, 20.0f);
        envOutMin[b] *= envGain;
        envOutMax[b] *= envGain;
    }
    envBucket = (envBucket + 1) % std::max (1, envBucketCount);
    envFill = 0;
    envSumSq[0] = envSumSq[1] = 0.0;
    // Raised last, when the bucket's values are final and envBucket has moved on.
    envSerial.fetch_add (1);
}
} // namespace tonewell::core
