/*
 * Holds several mono networks and runs one of them at a time, chosen by comparing a size with
 * their rising limits. parseConfig checks the limits and keeps each network's JSON, and the
 * constructor checks the finished networks before starting with the last. Processing, buffer
 * sizing and prewarming go to the active network alone, so SetSlimmableSize resets a newly picked
 * one with the remembered rate and block size before it publishes the index. State copies, by
 * contrast, cover every network.
 */
#include "nam/ContainerModel.h"

#include "nam/JsonAccess.h"

#include <stdexcept>

namespace nam::container
{
using namespace json_access;

ContainerModel::Config ContainerModel::parseConfig (const nlohmann::json& value, double)
{
    const std::string where = "SlimmableContainer config";
    Config config;
    const json& list = requireArray (value, "submodels", where);
    if (list.empty())
        fail (where, "\"submodels\" must not be empty");
    for (const json& item : list)
    {
        const std::string place = where + " submodel";
        Config::Entry entry;
        entry.maxValue = requireNumber (item, "max_value", place);
        entry.model = requireObject (require (item, "model", place), place + " model");
        if (! config.submodels.empty() && ! (entry.maxValue > config.submodels.back().maxValue))
            fail (where, "\"max_value\" must rise from one submodel to the next");
        config.submodels.push_back (std::move (entry));
    }
    // Together with the rising order this gives each size below 1 a submodel whose limit lies
    // above it.
    if (! (config.submodels.back().maxValue >= 1.0))
        fail (where, "the last \"max_value\" must be at least 1");
    return config;
}

ContainerModel::ContainerModel (std::vector<Submodel> list, double expectedSampleRate)
    : DSP (1, 1, expectedSampleRate), submodels (std::move (list))
{
    if (submodels.empty())
        throw std::runtime_error ("SlimmableContainer: no submodels");
    for (std::size_t i = 0; i < submodels.size(); ++i)
    {
        const Submodel& s = submodels[i];
        if (s.network == nullptr)
            throw std::runtime_error ("SlimmableContainer: a submodel is missing");
        // Written as a negation so that a NaN limit, for which every comparison is false, is
        // refused as well.
        if (i > 0 && ! (s.max_value > submodels[i - 1].max_value))
            throw std::runtime_error ("SlimmableContainer: \"max_value\" must rise from one submodel to the next");
        if (s.network->NumInputChannels() != 1 || s.network->NumOutputChannels() != 1)
            throw std::runtime_error ("SlimmableContainer: every submodel must be mono in and out");
        const double rate = s.network->GetExpectedSampleRate();
        // A rate of zero or less on either side means none was stated, and such a pair passes.
        if (rate > 0 && expectedSampleRate > 0 && rate != expectedSampleRate)
            throw std::runtime_error ("SlimmableContainer: a submodel's sample rate differs from the container's");
    }
    if (! (submodels.back().max_value >= 1.0))
        throw std::runtime_error ("SlimmableContainer: the last \"max_value\" must be at least 1");
    // Set before the buffer size, because SetMaxBufferSize sizes the network that active points
    // to.
    active.store (static_cast<int> (submodels.size()) - 1);
    SetMaxBufferSize (kDefaultMaxBufferSize);
}

void ContainerModel::SetSlimmableSize (double size)
{
    int chosen = static_cast<int> (submodels.size()) - 1;
    // The limits are exclusive. With 0.3, 0.6 and 1.0, a size of 0.3 picks the second network; a
    // size of 1.0 is below none of them and keeps the last.
    for (std::size_t i = 0; i < submodels.size(); ++i)
        if (size < submodels[i].max_value)
        {
            chosen = static_cast<int> (i);
            break;
        }
    // Asking for the network already in use leaves it running without a reset.
    if (chosen == active.load (std::memory_order_acquire))
        return;
    DSP& next = *submodels[static_cast<std::size_t> (chosen)].network;
    next.SetPrewarmOnReset (GetPrewarmOnReset());
    // The network may have missed earlier Reset and SetMaxBufferSize calls, which reach just the
    // active one. Before the first Reset the default block size stands in.
    next.Reset (resetRate, resetBlock > 0 ? resetBlock : kDefaultMaxBufferSize);
    // Stored last with release order: a thread that loads the new index with acquire also sees the
    // finished reset, and until then blocks go to the previous network.
    active.store (chosen, std::memory_order_release);
}

void ContainerModel::Reset (double sampleRate, int maxBufferSize)
{
    // Remembered for networks that are picked later; they are not reset here.
    resetRate = sampleRate;
    resetBlock = maxBufferSize;
    DSP::SetMaxBufferSize (maxBufferSize);
    DSP& current = *submodels[static_cast<std::size_t> (ActiveSubmodel())].network;
    current.SetPrewarmOnReset (GetPrewarmOnReset());
    current.Reset (sampleRate, maxBufferSize);
}

int ContainerModel::GetPrewarmSamples() const noexcept
{
    return submodels[static_cast<std::size_t> (ActiveSubmodel())].network->GetPrewarmSamples();
}

void ContainerModel::SetMaxBufferSize (int maxBufferSize)
{
    DSP::SetMaxBufferSize (maxBufferSize);
    submodels[static_cast<std::size_t> (ActiveSubmodel())].network->SetMaxBufferSize (maxBufferSize);
}

void ContainerModel::processFrames (const float* const* input, float* const* output, int numFrames) noexcept
{
    // The constructor accepts only mono networks, so channel 0 is the whole signal.
    submodels[static_cast<std::size_t> (ActiveSubmodel())].network->process (input[0], output[0], numFrames);
}

bool ContainerModel::StateMatches (const DSP& other) const noexcept
{
    if (! DSP::StateMatches (other))
        return false;
    // The cast requires that other really is a ContainerModel, so the base comparison has to come
    // first.
    const auto& o = static_cast<const ContainerModel&> (other);
    if (submodels.size() != o.submodels.size() || ActiveSubmodel() != o.ActiveSubmodel())
        return false;
    for (std::size_t i = 0; i < submodels.size(); ++i)
        if (! submodels[i].network->StateMatches (*o.submodels[i].network))
            return false;
    return true;
}

// Every submodel, so that one picked later also starts where the other's would.
void ContainerModel::copyState (const DSP& other) noexcept
{
    // The loop indexes the other list by this one's length, so both must hold equally many
    // networks, as StateMatches checks.
    const auto& o = static_cast<const ContainerModel&> (other);
    for (std::size_t i = 0; i < submodels.size(); ++i)
        submodels[i].network->CopyStateFrom (*o.submodels[i].network);
}
} // namespace nam::container
