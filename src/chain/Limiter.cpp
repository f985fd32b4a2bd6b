#include "chain/Limiter.h"

#include "chain/FilterMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tonewell::dsp
{
namespace
{
constexpr float inputClamp = 1000000.0f;
constexpr double minimumLevel = 1e-12;
constexpr float dbToLog2 = 0.166096404744368f; // log2(10) / 20
} // namespace

void Limiter::prepare (double rate, int channels, int maxBlock)
{
    ready = false;
    preparedChannels = std::max (2, channels);
    if (! std::isfinite (rate) || rate <= 0.0 || rate > 3000000.0 || preparedChannels > maxChannels)
        return;
    const int ringBase = (int) std::ceil (0.02 * rate);
    if (ringBase < 2)
        return;
    OversamplingFir::BufferPlan plan;
    if (! OversamplingFir::planBuffers (oversampling, preparedChannels, tapsPerPhase, rate, plan)
        || ! oversampler.design (oversampling, preparedChannels, tapsPerPhase))
        return;

    sampleRate = rate;
    chunkSize = std::clamp (maxBlock, 1, maxChunk);
    lookAhead = std::max (2, (int) std::lround (0.001 * rate));
    const int ringLength = oversampling * ringBase;
    delay = std::min (oversampling * lookAhead, ringLength);
    const int capacity = ringLength + 1;
    window = std::min (delay + 1, capacity);
    blockPeaks.assign ((size_t) window, 0.0f);
    previousSuffix.assign ((size_t) window, 0.0f);
    ceilingGlide = cmath::onePoleCoefficient (0.002, rate * oversampling);
    // Base samples of silence after which the up filter, the ring and the down filter are empty.
    settleSamples = 2 * (tapsPerPhase + 1) + ringBase;

    oversampled.assign ((size_t) preparedChannels, std::vector<float> ((size_t) (oversampling * chunkSize), 0.0f));
    lookAheadRing.assign ((size_t) preparedChannels, std::vector<float> ((size_t) ringLength, 0.0f));
    peakBuffer.assign ((size_t) (oversampling * chunkSize), 0.0f);
    gainBuffer.assign ((size_t) (oversampling * chunkSize), 0.0f);
    pendingBuffer.assign ((size_t) (oversampling * chunkSize), 0.0f);

    setParameters (applied);
    reset();
    ready = true;
}

void Limiter::setParameters (const Settings& settings) noexcept
{
    applied = settings;
    const double ceiling = std::clamp (std::isfinite (settings.ceilingDb) ? settings.ceilingDb : -1.0, -200.0, 60.0);
    ceilingTarget = ceiling;
    if (snap || ceiling >= ceilingCurrent)
        ceilingCurrent = ceiling; // raising is immediate, lowering glides

    const double ms = std::isfinite (settings.releaseMs) ? settings.releaseMs : 100.0;
    const double samples = ms * 0.001 * sampleRate * oversampling;
    float coefficient = std::exp (-1.0f / (float) std::max (32.0, samples));
    if (! (coefficient < 1.0f))
        coefficient = std::nextafter (1.0f, 0.0f);
    releaseCoefficient = coefficient;
}

void Limiter::reset() noexcept
{
    oversampler.clearHistory();
    for (auto& buffer : oversampled)
        std::fill (buffer.begin(), buffer.end(), 0.0f);
    for (auto& ring : lookAheadRing)
        std::fill (ring.begin(), ring.end(), 0.0f);
    ringWrite = 0;
    std::fill (previousSuffix.begin(), previousSuffix.end(), 0.0f);
    blockPosition = 0;
    blockPrefix = 0.0f;
    gainDb = 0.0f;
    quietSamples = 0;
    previousChannels = 0;
    ceilingCurrent = ceilingTarget;
    snap = true;
}

void Limiter::process (float* const* channels, int channelCount, int n) noexcept
{
    if (channelCount < 0 || n < 1 || ! ready || channelCount > preparedChannels)
        return;
    if (channelCount > 0 && previousChannels > 0 && channelCount != previousChannels)
        reset();
    snap = false;

    if (channelCount == 0)
    {
        for (int64_t i = 0; i < (int64_t) n * oversampling; ++i)
            glideCeiling();
        return;
    }
    previousChannels = channelCount;

    float* chunk[maxChannels];
    for (int offset = 0; offset < n; offset += chunkSize)
    {
        const int m = std::min (chunkSize, n - offset);
        for (int c = 0; c < channelCount; ++c)
            chunk[c] = channels[c] + offset;
        processChunk (chunk, channelCount, m);
    }
}

void Limiter::glideCeiling() noexcept
{
    if (ceilingTarget >= ceilingCurrent)
        return;
    const double next = ceilingTarget + (ceilingCurrent - ceilingTarget) * ceilingGlide;
    ceilingCurrent = ceilingCurrent - next < 1e-9 ? ceilingTarget : next;
}

float Limiter::windowMaximum (float peak) noexcept
{
    const int k = blockPosition;
    blockPrefix = k == 0 ? peak : std::max (blockPrefix, peak);
    blockPeaks[(size_t) k] = peak;
    const float loudest = k + 1 < window ? std::max (previousSuffix[(size_t) (k + 1)], blockPrefix) : blockPrefix;
    if (++blockPosition == window)
    {
        blockPosition = 0;
        float suffix = blockPeaks[(size_t) (window - 1)];
        previousSuffix[(size_t) (window - 1)] = suffix;
        for (int j = window - 2; j >= 0; --j)
        {
            suffix = std::max (suffix, blockPeaks[(size_t) j]);
            previousSuffix[(size_t) j] = suffix;
        }
    }
    return loudest;
}

// One stream through its look-ahead ring: each sample leaves as the one `delay` samples
// before it, times its gain. Those that entered in this chunk are taken from it directly,
// the older ones from the ring, which then takes the chunk's samples.
void Limiter::delayThroughRing (float* stream, float* ring, int total) noexcept
{
    const int ringLength = (int) lookAheadRing[0].size();
    const float* gains = gainBuffer.data();
    float* pending = pendingBuffer.data();
    std::copy (stream, stream + total, pending);

    int readIndex = ringWrite - delay;
    if (readIndex < 0)
        readIndex += ringLength;
    const int fromRing = std::min (delay, total);
    for (int i = 0; i < fromRing;)
    {
        const int run = std::min (fromRing - i, ringLength - readIndex);
        for (int j = 0; j < run; ++j)
            stream[i + j] = ring[readIndex + j] * gains[i + j];
        i += run;
        readIndex = readIndex + run == ringLength ? 0 : readIndex + run;
    }
    for (int i = fromRing; i < total; ++i)
        stream[i] = pending[i - delay] * gains[i];

    for (int i = 0, write = ringWrite; i < total;)
    {
        const int run = std::min (total - i, ringLength - write);
        std::copy (pending + i, pending + i + run, ring + write);
        i += run;
        write = write + run == ringLength ? 0 : write + run;
    }
}

void Limiter::processChunk (float* const* channels, int channelCount, int m) noexcept
{
    bool silent = true;
    for (int c = 0; c < channelCount; ++c)
        for (int i = 0; i < m; ++i)
        {
            const float x = channels[c][i];
            channels[c][i] = std::isfinite (x) ? std::clamp (x, -inputClamp, inputClamp) : 0.0f;
            silent = silent && channels[c][i] == 0.0f;
        }

    // Silence into a limiter whose filters, ring and window hold only zeros, with no gain
    // reduction left and no ceiling gliding, comes out as silence and leaves it so. Where its
    // rings stand then does not matter: they hold nothing, and only distances within them do.
    const bool settled = quietSamples >= settleSamples && gainDb == 0.0f && ceilingTarget >= ceilingCurrent;
    quietSamples = silent ? std::min (quietSamples + m, settleSamples) : 0;
    if (silent && settled)
    {
        for (int c = 0; c < channelCount; ++c)
            std::fill (channels[c], channels[c] + m, 0.0f);
        return;
    }

    float* streams[maxChannels] {};
    for (int c = 0; c < channelCount; ++c)
        streams[c] = oversampled[(size_t) c].data();
    oversampler.upsample (channels, channelCount, m, streams);

    const int total = m * oversampling;
    // The loudest stream per oversampled sample, then the gain for each, then each stream
    // through its look-ahead ring: the same steps as one pass per sample, in stages.
    float* peaks = peakBuffer.data();
    std::fill (peaks, peaks + total, 0.0f);
    for (int c = 0; c < channelCount; ++c)
    {
        const float* stream = streams[c];
        for (int i = 0; i < total; ++i)
            peaks[i] = std::max (peaks[i], std::fabs (stream[i]));
    }

    // The window maximum and the ceiling change far less often than every sample, so
    // the logarithm is taken only when one of them moved.
    float* gains = gainBuffer.data();
    float lastLoudest = -1.0f;
    double lastCeiling = 0.0;
    double required = 0.0;
    for (int i = 0; i < total; ++i)
    {
        glideCeiling();
        const float loudest = windowMaximum (peaks[i]);
        if (loudest != lastLoudest || ceilingCurrent != lastCeiling)
        {
            lastLoudest = loudest;
            lastCeiling = ceilingCurrent;
            required = std::min (0.0, ceilingCurrent - 20.0 * std::log10 (std::max ((double) loudest, minimumLevel)));
        }
        gainDb = (float) std::min ((double) gainDb * releaseCoefficient, required);
        gains[i] = gainDb == 0.0f ? 1.0f : std::exp2 (gainDb * dbToLog2);
    }

    const int ringLength = (int) lookAheadRing[0].size();
    for (int c = 0; c < channelCount; ++c)
        delayThroughRing (streams[c], lookAheadRing[(size_t) c].data(), total);
    ringWrite = (int) (((int64_t) ringWrite + total) % ringLength);

    oversampler.downsample (streams, channelCount, m, channels);

    if (! std::isfinite (gainDb) || std::fabs (gainDb) < 1e-15f)
        gainDb = 0.0f;
}
} // namespace tonewell::dsp
