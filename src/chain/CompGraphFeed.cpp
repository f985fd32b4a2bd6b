/*
 * Condenses per-sample compressor levels into one entry per 5 ms frame, holding the highest levels
 * and the lowest gain, and publishes the entries in parallel rings. push gathers and, when a frame
 * is full, hands it to writeEntry or drops it after long silence. Callers use restart when samples
 * were left out, so that the next entry is marked as a break.
 */
#include "chain/CompGraphFeed.h"

#include <algorithm>
#include <cmath>

namespace tonewell::dsp
{
namespace
{
constexpr int keptSilentFrames = 40;

float finiteOrZero (float x) noexcept
{
    return std::isfinite (x) ? x : 0.0f;
}
} // namespace

void CompGraphFeed::prepare (double sampleRate) noexcept
{
    frameSamplesTarget = std::max (1, static_cast<int> (std::lround (0.005 * sampleRate)));
    smoothing = static_cast<float> (1.0 - std::exp (-1.0 / (0.01 * std::max (sampleRate, 1.0))));
    dryMeanSquare = outputMeanSquare = compressedMeanSquare = 0.0f;
    clearFrame();
    // Starts as if silence had already lasted, so nothing is written until a frame holds signal.
    silentCount = keptSilentFrames + 1;
    continuityByte = 0;
}

void CompGraphFeed::restart() noexcept
{
    dryMeanSquare = outputMeanSquare = compressedMeanSquare = 0.0f;
    clearFrame();
    continuityByte = 0;
}

void CompGraphFeed::clearFrame() noexcept
{
    dryMax = outputMax = compressedMax = 0.0f;
    minGain = 0.0f;
    frameSamples = 0;
}

void CompGraphFeed::push (float output, float dry, float compressed, float gainDb, bool rmsLevels) noexcept
{
    // One NaN would stay in the running mean squares for good.
    output = finiteOrZero (output);
    dry = finiteOrZero (dry);
    compressed = finiteOrZero (compressed);

    // Kept up to date in both level modes, so a switch to RMS finds settled values.
    outputMeanSquare += (output * output - outputMeanSquare) * smoothing;
    dryMeanSquare += (dry * dry - dryMeanSquare) * smoothing;
    compressedMeanSquare += (compressed * compressed - compressedMeanSquare) * smoothing;

    const float outLevel = rmsLevels ? std::sqrt (outputMeanSquare) : std::fabs (output);
    const float dryLevel = rmsLevels ? std::sqrt (dryMeanSquare) : std::fabs (dry);
    const float compLevel = rmsLevels ? std::sqrt (compressedMeanSquare) : std::fabs (compressed);

    outputMax = std::max (outputMax, outLevel);
    dryMax = std::max (dryMax, dryLevel);
    compressedMax = std::max (compressedMax, compLevel);
    if (std::isfinite (gainDb))
        minGain = std::min (minGain, gainDb);

    if (++frameSamples < frameSamplesTarget)
        return;

    // Levels below 1e-4 are under -80 dB; a gain still recovering keeps the frame from counting as
    // silent.
    const bool silent = dryMax < 1e-4f && outputMax < 1e-4f && minGain > -0.05f;
    if (silent)
    {
        // A few silent frames still go out so the graph settles, then the feed pauses.
        silentCount = std::min (silentCount + 1, keptSilentFrames + 1);
        if (silentCount > keptSilentFrames)
        {
            // The pause leaves continuityByte as it is, so silence alone does not mark a break.
            clearFrame();
            return;
        }
    }
    else
    {
        silentCount = 0;
    }
    writeEntry();
}

void CompGraphFeed::writeEntry() noexcept
{
    const std::int32_t count = writeCount.load (std::memory_order_relaxed);
    // 1024 divides 2^32, so slots keep their order when the count wraps; the unsigned cast keeps
    // negative counts in range.
    const auto slot = static_cast<size_t> (static_cast<std::uint32_t> (count) % ringSize);
    inputLevel[slot].store (dryMax, std::memory_order_relaxed);
    outputLevel[slot].store (outputMax, std::memory_order_relaxed);
    minimumGainDb[slot].store (minGain, std::memory_order_relaxed);
    compressedLevel[slot].store (compressedMax, std::memory_order_relaxed);
    continuity[slot].store (continuityByte, std::memory_order_relaxed);
    // Wraps modulo 2^32 so a long session never overflows.
    writeCount.store (static_cast<std::int32_t> (static_cast<std::uint32_t> (count) + 1u), std::memory_order_release);
    continuityByte = 1;
    clearFrame();
}
} // namespace tonewell::dsp
