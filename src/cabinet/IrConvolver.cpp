#include "cabinet/IrConvolver.h"

#include "cabinet/LoudnessGain.h"
#include "cabinet/Resample.h"

#include <algorithm>
#include <cmath>

namespace tonewell
{
namespace
{
constexpr int resampleHalfWidth = 32;
constexpr double resampleBeta = 8.0;
constexpr double resampleCutoff = 0.95;

bool ratesDiffer (double a, double b) noexcept
{
    return std::fabs (a - b) > 1e-6 * std::max (a, b);
}
} // namespace

bool IrConvolver::prepare (double sampleRate, int channelCount, int blockSize, double capacitySeconds)
{
    ready = false;
    pending = false;
    if (! (sampleRate > 0.0 && sampleRate <= maxRate))
    {
        engine.ready = false; // an earlier preparation must not run at a rate it was not made for
        return false;
    }

    rate = sampleRate;
    channels = channelCount;
    maxBlock = blockSize;
    normalise = false;

    const double wanted = std::ceil (std::max (0.0, capacitySeconds) * sampleRate);
    const int capacity = static_cast<int> (std::min (wanted, static_cast<double> (dsp::PartitionedConvolver::maxCapacity)));
    const int crossfade = std::max (1, static_cast<int> (std::lround (0.05 * sampleRate)));
    // The capacity is room for the longest file a user may load; the input history is
    // kept for the responses actually loaded (a cabinet's are a fraction of it). After a
    // switch to a longer response, for as long as it lasts, its taps beyond the longest
    // one before miss the input older than the history held: the quiet end of the
    // response, on notes played before the switch.
    engine.setHistoryFollowsIrs (true);
    ready = engine.prepare (capacity, crossfade, channelCount);
    return ready;
}

void IrConvolver::load (const float* samples, int length, double irRate)
{
    if (samples == nullptr || length <= 0)
        return;

    const bool convert = std::isfinite (irRate) && irRate >= 8000.0 && ratesDiffer (irRate, rate);
    std::vector<float> buffer;
    float gain = 1.0f;
    if (convert)
    {
        buffer = dsp::resample (samples, length, irRate, rate, resampleHalfWidth, resampleBeta, resampleCutoff);
        if (buffer.empty())
            return;
        // More taps per second would otherwise raise the response's level, fewer lower it.
        const float rateGain = static_cast<float> (irRate / rate);
        gain = std::isfinite (rateGain) && rateGain > 0.0f ? rateGain : 1.0f;
    }
    else
    {
        buffer.assign (samples, samples + length);
    }
    if (normalise)
        gain = loudnessGain (buffer.data(), static_cast<int> (buffer.size()), rate, LoudnessWeighting::guitar);

    for (auto& s : buffer)
        s *= gain;

    irChannels.clear();
    irChannels.push_back (std::move (buffer));
    irChannelCount = 1;
    irLength = static_cast<int> (irChannels.front().size());
    pending = true;
    commitPending();
}

bool IrConvolver::commitPending()
{
    if (! pending)
        return true;
    if (! ready || ! engine.ready
        || engine.switchState.load (std::memory_order_acquire) != dsp::PartitionedConvolver::switchIdle)
        return false;

    // One channel serves both paths of a two-channel convolver.
    const int paths = engine.isMono() ? 1 : 2;
    for (int path = 0; path < paths; ++path)
    {
        const int channel = std::min (path, irChannelCount - 1);
        const bool missing = channel < 0 || channel >= static_cast<int> (irChannels.size())
                             || static_cast<int> (irChannels[static_cast<size_t> (channel)].size()) < irLength;
        if (irLength > 0 && missing)
            return false;
    }

    // A single channel is transformed once and its spectra serve both paths.
    const bool share = paths == 2 && irChannelCount <= 1;
    const int records = share ? 1 : paths;
    engine.shareStagedFirstPath (share);
    for (int path = 0; path < records; ++path)
        sizePartitions (path);
    for (int path = 0; path < records; ++path)
    {
        static const std::vector<float> none;
        const int channel = std::min (path, irChannelCount - 1);
        fillPartitions (path, channel >= 0 ? irChannels[static_cast<size_t> (channel)] : none);
    }
    engine.publishStaged (paths, irLength);
    pending = false;
    // The spectra hold the response now; its samples are not read again.
    std::vector<std::vector<float>>().swap (irChannels);
    return true;
}

void IrConvolver::sizePartitions (int path)
{
    engine.reserveSpectra (engine.stagingRecord (path), irLength);
}

void IrConvolver::fillPartitions (int path, const std::vector<float>& samples)
{
    engine.loadChannel (engine.stagingRecord (path), irLength > 0 ? samples.data() : nullptr, irLength);
}

void IrConvolver::setSource (std::vector<float> samples, double sampleRate)
{
    source.samples = std::move (samples);
    source.rate = sampleRate;
    source.converted.clear();
}

void IrConvolver::dropSource()
{
    std::vector<float>().swap (source.samples);
    std::vector<float>().swap (source.converted);
}
} // namespace tonewell
