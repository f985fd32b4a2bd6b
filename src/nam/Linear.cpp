/*
 * Runs an FIR filter over a shared set of taps, with one input history per driven channel.
 * parseConfig checks the settings, the constructor unpacks the weights and sets up the histories,
 * and processFrames then works block by block. A filter of 512 taps or more is split: the first
 * 128 taps run directly and the others go through a PartitionedFir per channel, which adds to what
 * the direct part wrote. StateMatches must hold before copyState runs, because the copy itself
 * checks nothing.
 */
#include "nam/Linear.h"

#include "nam/JsonAccess.h"
#include "nam/Kernels.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>
#include <string>

namespace nam
{
using namespace json_access;

namespace
{
const char* const kWhere = "Linear config";

// A missing or null entry is accepted, and so is a known name in any letter case. The choice has
// no effect on how the filter runs.
void checkImplementation (const nlohmann::json& config)
{
    const json* value = find (config, "implementation");
    if (value == nullptr || value->is_null())
        return;
    if (! value->is_string())
        fail (kWhere, "\"implementation\" must be text");
    // Lowercased on a copy, so the error below can quote the file's own spelling. The lambda takes
    // unsigned char because std::tolower is undefined for negative values.
    std::string name = value->get<std::string>();
    std::transform (name.begin(), name.end(), name.begin(), [] (unsigned char c) { return static_cast<char> (std::tolower (c)); });
    // Every implementation computes the same filter; this evaluator picks its own by length.
    for (const char* known : { "auto", "direct", "legacy", "old", "fft", "partitioned_fft", "partitioned-fft" })
        if (name == known)
            return;
    fail (kWhere, "unknown \"implementation\" \"" + value->get<std::string>() + "\"");
}
} // namespace

// The filter length and the bias flag must be present; the channel counts fall back to 1.
Linear::Config Linear::parseConfig (const nlohmann::json& value)
{
    requireObject (value, kWhere);
    Config config;
    config.receptiveField = requireInt (value, "receptive_field", kWhere, 1, kMaxDelay);
    config.bias = requireBool (value, "bias", kWhere);
    config.inChannels = intOr (value, "in_channels", 1, kWhere, 1, kMaxChannels);
    config.outChannels = intOr (value, "out_channels", 1, kWhere, 1, kMaxChannels);
    checkImplementation (value);
    return config;
}

// Channels share one set of taps, so their number does not count: 3 taps with a bias make 4
// weights, whatever the channels.
std::size_t Linear::weightCount (const Config& config)
{
    return static_cast<std::size_t> (config.receptiveField) + (config.bias ? 1 : 0);
}

Linear::Linear (const Config& c, const std::vector<float>& weights, double expectedSampleRate)
    : DSP (c.inChannels, c.outChannels, expectedSampleRate), config (c)
{
    // Must come before the copy below, which reads receptiveField weights without a check of its
    // own.
    if (weights.size() != weightCount (config))
        throw std::runtime_error ("Linear model: expected " + std::to_string (weightCount (config))
                                  + " weights, but the file has " + std::to_string (weights.size()));
    taps.resize (static_cast<std::size_t> (config.receptiveField));
    std::copy (weights.begin(), weights.begin() + config.receptiveField, taps.data());
    // The bias is stored after the taps, as the last weight.
    biasValue = config.bias ? weights.back() : 0.0f;
    // Only channels that have both an input and an output need a history: 2 inputs and 1 output
    // give one.
    histories.resize (static_cast<std::size_t> (std::min (config.inChannels, config.outChannels)));
    directTaps = config.receptiveField;
    if (config.receptiveField >= kLongFilter)
    {
        // With 512 taps, 128 stay direct and the remaining 384 go to the FFT part as three
        // partitions.
        directTaps = PartitionedFir::kPartition;
        for (std::size_t c = 0; c < histories.size(); ++c)
        {
            lateTaps.push_back (std::make_unique<PartitionedFir>());
            lateTaps.back()->configure (taps.data() + directTaps, config.receptiveField - directTaps);
        }
    }
    SetMaxBufferSize (kDefaultMaxBufferSize);
}

void Linear::SetMaxBufferSize (int maxBufferSize)
{
    DSP::SetMaxBufferSize (maxBufferSize);
    // The direct part looks back directTaps − 1 samples, so a single tap needs no past. directTaps
    // must therefore be final before the constructor calls this.
    for (HistoryBuffer& history : histories)
        history.configure (1, directTaps - 1, blockLimit());
    // The late part has no buffer that depends on the block size; it is only emptied, which drops
    // its pending output.
    for (auto& late : lateTaps)
        late->clear();
}

void Linear::processFrames (const float* const* input, float* const* output, int numFrames) noexcept
{
    const kernels::Table& k = kernels::active();
    for (std::size_t c = 0; c < histories.size(); ++c)
    {
        HistoryBuffer& history = histories[c];
        float* x = history.beginBlock (numFrames);
        // Both filter parts read this copy, so they still see the channel's input if output[c]
        // shares its memory.
        std::memcpy (x, input[c], static_cast<std::size_t> (numFrames) * sizeof (float));
        // Has to run before the late taps, which add to output[c]. The bias is handed over here
        // only, so it enters once.
        k.fir (taps.data(), directTaps, biasValue, x, output[c], numFrames);
        if (! lateTaps.empty())
            lateTaps[c]->process (x, output[c], numFrames);
        history.endBlock (numFrames);
    }
    // Outputs without an input of the same number get zeros, since nothing else writes them.
    for (int c = static_cast<int> (histories.size()); c < config.outChannels; ++c)
        std::memset (output[c], 0, static_cast<std::size_t> (numFrames) * sizeof (float));
}

bool Linear::StateMatches (const DSP& other) const noexcept
{
    if (! DSP::StateMatches (other))
        return false;
    // The cast holds only if other is a Linear, so the base check has to come first.
    const auto& o = static_cast<const Linear&> (other);
    if (histories.size() != o.histories.size() || lateTaps.size() != o.lateTaps.size())
        return false;
    for (std::size_t c = 0; c < histories.size(); ++c)
        if (! histories[c].sameLayout (o.histories[c]))
            return false;
    for (std::size_t c = 0; c < lateTaps.size(); ++c)
        if (! lateTaps[c]->sameLayout (*o.lateTaps[c]))
            return false;
    return true;
}

void Linear::copyState (const DSP& other) noexcept
{
    const auto& o = static_cast<const Linear&> (other);
    for (std::size_t c = 0; c < histories.size(); ++c)
        histories[c].copyFrom (o.histories[c]);
    for (std::size_t c = 0; c < lateTaps.size(); ++c)
        lateTaps[c]->copyFrom (*o.lateTaps[c]);
}
} // namespace nam
