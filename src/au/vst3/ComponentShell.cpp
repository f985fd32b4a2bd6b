/*
 * Stands between the host and JUCE's VST3 component, holding the component's interfaces and
 * forwarding calls to them. Setting up processing records the longest block and the sample size,
 * and each process call compares its length with that record to pass the block on whole or in
 * pieces. Pieces are built from copies of the host's structures, with shifted channel pointers
 * kept in member arrays. Deferred assertions are logged and the small blocks refilled in calls
 * outside processing.
 */
#include "au/vst3/ComponentShell.h"

#include "au/AssertionWrap.h"
#include "au/ChainLatency.h"
#include "au/DeferredAssertions.h"
#include "au/vst3/EventSlice.h"
#include "au/vst3/HeapWraps.h"
#include "au/vst3/Interfaces.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace tonewell::au::vst3
{
using namespace Steinberg;

// Takes over the caller's reference to the component, also when it fails and returns null.
ComponentShell* ComponentShell::wrap (FUnknown* juceComponent, const juce::AudioProcessor* processor)
{
    if (juceComponent == nullptr)
        return nullptr;
    auto* component = interfaceOf<Vst::IComponent> (juceComponent);
    auto* audio = interfaceOf<Vst::IAudioProcessor> (juceComponent);
    auto* connection = interfaceOf<Vst::IConnectionPoint> (juceComponent);
    auto* units = interfaceOf<Vst::IUnitInfo> (juceComponent);
    auto* requirements = interfaceOf<Vst::IProcessContextRequirements> (juceComponent);
    // The interfaces fetched above hold references of their own, so the one handed in can go;
    // released before them, it might have been the last.
    juceComponent->release();
    // These two are forwarded to without a check and so must exist. The other three may be null,
    // and queryInterface() then does not offer them from the shell.
    if (component == nullptr || audio == nullptr)
    {
        for (FUnknown* object : { static_cast<FUnknown*> (component), static_cast<FUnknown*> (audio), static_cast<FUnknown*> (connection),
                                  static_cast<FUnknown*> (units), static_cast<FUnknown*> (requirements) })
            releaseIfAny (object);
        return nullptr;
    }
    return new ComponentShell (component, audio, connection, units, requirements, processor);
}

ComponentShell::ComponentShell (Vst::IComponent* componentIn, Vst::IAudioProcessor* audioIn, Vst::IConnectionPoint* connectionIn,
                                Vst::IUnitInfo* unitsIn, Vst::IProcessContextRequirements* requirementsIn,
                                const juce::AudioProcessor* processorIn)
    : ConnectionForward (connectionIn),
      UnitInfoForward (unitsIn),
      component (componentIn),
      audio (audioIn),
      requirements (requirementsIn),
      processor (processorIn),
      // The copies of the channel mapping are a few bytes.
      smallBlocks (64, 16, heapNew, heapDelete)
{
    smallBlocks.fill();
}

ComponentShell::~ComponentShell()
{
    logDeferredAssertions();
    // Gives back the references that wrap() obtained; the optional interfaces may be null here.
    releaseIfAny (requirements);
    releaseIfAny (units);
    releaseIfAny (connection);
    releaseIfAny (audio);
    releaseIfAny (component);
}

tresult PLUGIN_API ComponentShell::queryInterface (const TUID iid, void** object)
{
    if (object == nullptr)
        return kInvalidArgument;
    *object = nullptr;
    // FUnknown is a base of several of the shell's interfaces, so the cast has to name one. It
    // must be the same one each time, because hosts compare FUnknown pointers to tell objects
    // apart.
    if (sameInterface (iid, FUnknown::iid) || sameInterface (iid, IPluginBase::iid) || sameInterface (iid, Vst::IComponent::iid))
        *object = static_cast<Vst::IComponent*> (this);
    else if (sameInterface (iid, Vst::IAudioProcessor::iid))
        *object = static_cast<Vst::IAudioProcessor*> (this);
    else if (sameInterface (iid, Vst::IConnectionPoint::iid) && connection != nullptr)
        *object = static_cast<Vst::IConnectionPoint*> (this);
    else if (sameInterface (iid, Vst::IUnitInfo::iid) && units != nullptr)
        *object = static_cast<Vst::IUnitInfo*> (this);
    else if (sameInterface (iid, Vst::IProcessContextRequirements::iid) && requirements != nullptr)
        *object = static_cast<Vst::IProcessContextRequirements*> (this);
    else
        // JUCE's own interfaces (its edit controller finds the processor through them).
        return component->queryInterface (iid, object);
    // Reached only for the shell's own interfaces. The fallback above returns early, as the object
    // it hands out counts its reference itself.
    addRef();
    return kResultOk;
}

uint32 PLUGIN_API ComponentShell::addRef()
{
    return ++references;
}

uint32 PLUGIN_API ComponentShell::release()
{
    // The count is kept in a local because the member is gone once the shell has deleted itself.
    const auto left = --references;
    if (left == 0)
        delete this;
    return left;
}

tresult PLUGIN_API ComponentShell::initialize (FUnknown* context)
{
    return component->initialize (context);
}

tresult PLUGIN_API ComponentShell::terminate()
{
    return component->terminate();
}

tresult PLUGIN_API ComponentShell::getControllerClassId (TUID classId)
{
    return component->getControllerClassId (classId);
}

tresult PLUGIN_API ComponentShell::setIoMode (Vst::IoMode mode)
{
    return component->setIoMode (mode);
}

int32 PLUGIN_API ComponentShell::getBusCount (Vst::MediaType type, Vst::BusDirection dir)
{
    return component->getBusCount (type, dir);
}

tresult PLUGIN_API ComponentShell::getBusInfo (Vst::MediaType type, Vst::BusDirection dir, int32 index, Vst::BusInfo& bus)
{
    return component->getBusInfo (type, dir, index, bus);
}

tresult PLUGIN_API ComponentShell::getRoutingInfo (Vst::RoutingInfo& in, Vst::RoutingInfo& out)
{
    return component->getRoutingInfo (in, out);
}

tresult PLUGIN_API ComponentShell::activateBus (Vst::MediaType type, Vst::BusDirection dir, int32 index, TBool state)
{
    return component->activateBus (type, dir, index, state);
}

tresult PLUGIN_API ComponentShell::setActive (TBool state)
{
    logDeferredAssertions();
    const auto result = component->setActive (state);
    // Refilled after JUCE's call and whatever its result, on activation and deactivation alike.
    smallBlocks.fill();
    return result;
}

tresult PLUGIN_API ComponentShell::setState (IBStream* state)
{
    return component->setState (state);
}

tresult PLUGIN_API ComponentShell::getState (IBStream* state)
{
    logDeferredAssertions();
    return component->getState (state);
}

tresult PLUGIN_API ComponentShell::setBusArrangements (Vst::SpeakerArrangement* inputs, int32 numIns, Vst::SpeakerArrangement* outputs,
                                                       int32 numOuts)
{
    return audio->setBusArrangements (inputs, numIns, outputs, numOuts);
}

tresult PLUGIN_API ComponentShell::getBusArrangement (Vst::BusDirection dir, int32 index, Vst::SpeakerArrangement& arrangement)
{
    return audio->getBusArrangement (dir, index, arrangement);
}

tresult PLUGIN_API ComponentShell::canProcessSampleSize (int32 symbolicSampleSize)
{
    return audio->canProcessSampleSize (symbolicSampleSize);
}

uint32 PLUGIN_API ComponentShell::getLatencySamples()
{
    // The chain's own: a host reads it right after activating the plug-in on its thread,
    // while JUCE's field may still wait for a report the message thread is making.
    const int chain = chainLatencyOf (processor);
    // A negative value would turn into a huge unsigned latency, so it selects JUCE's figure
    // instead.
    return chain >= 0 ? static_cast<uint32> (chain) : audio->getLatencySamples();
}

// JUCE's wrapper sizes its buffers by the set-up's longest block; a host that announces
// none would leave them empty.
tresult PLUGIN_API ComponentShell::setupProcessing (Vst::ProcessSetup& setup)
{
    // Corrected on a copy, which leaves the host's structure as it was: 0 becomes defaultMaxBlock,
    // 512 stays 512.
    auto announced = setup;
    if (announced.maxSamplesPerBlock < 1)
        announced.maxSamplesPerBlock = defaultMaxBlock;
    logDeferredAssertions();
    const auto result = audio->setupProcessing (announced);
    // Recorded only when JUCE accepts, so that blocks are measured against the set-up it runs
    // with. The corrected length is stored, not the host's, because JUCE's buffers were sized by
    // it.
    if (result == kResultOk)
    {
        maxBlock = announced.maxSamplesPerBlock;
        sampleSize = announced.symbolicSampleSize;
    }
    smallBlocks.fill();
    return result;
}

tresult PLUGIN_API ComponentShell::setProcessing (TBool state)
{
    return audio->setProcessing (state);
}

tresult PLUGIN_API ComponentShell::process (Vst::ProcessData& data)
{
    // Only negative lengths are refused: VST3 hosts may send a block of 0 samples just to deliver
    // parameter changes.
    if (data.numSamples < 0)
        return kInvalidArgument;
    // Both guards stay in force until process() returns, so they cover each piece too.
    const BlockCache::InUse smallBlocksInUse (smallBlocks);
    const DeferredAssertions::InProcessCall assertionsDeferred;
    // Read once, so that the test and all pieces use the same length.
    const auto limit = maxBlock.load (std::memory_order_relaxed);
    if (data.numSamples <= limit)
        return audio->process (data);
    return processInPieces (data, limit);
}

tresult ComponentShell::processInPieces (Vst::ProcessData& data, int32 limit)
{
    // The pieces are described in arrays of fixed size, so that nothing is allocated here. A
    // layout too large for them gives a silent block and still reports success.
    if (! piecesFit (data))
    {
        clearOutputs (data);
        return kResultOk;
    }
    std::optional<Vst::ProcessContext> context;
    // 1000 samples with a limit of 400 give pieces of 400, 400 and 200.
    for (int32 offset = 0; offset < data.numSamples; offset += limit)
    {
        const auto length = std::min (limit, data.numSamples - offset);
        const bool first = offset == 0, last = offset + length == data.numSamples;
        auto piece = data;
        piece.numSamples = length;
        // Counts through the inputs and on into the outputs, so that both take separate stretches
        // of the one pointer array.
        size_t channelsUsed = 0;
        piece.inputs = shiftedBuses (data.inputs, data.numInputs, offset, pieceInputs.data(), channelsUsed);
        piece.outputs = shiftedBuses (data.outputs, data.numOutputs, offset, pieceOutputs.data(), channelsUsed);
        // The changes go in with the first piece only; handed to each piece, they would be applied
        // again every time.
        piece.inputParameterChanges = first ? data.inputParameterChanges : nullptr;
        piece.outputParameterChanges = last ? data.outputParameterChanges : nullptr;
        piece.outputEvents = last ? data.outputEvents : nullptr;
        // Declared outside the condition, so that the slice outlives it and piece.inputEvents
        // stays valid during JUCE's call.
        std::optional<EventSlice> events;
        if (data.inputEvents != nullptr)
            piece.inputEvents = &events.emplace (*data.inputEvents, offset, length, first, last);
        if (data.processContext != nullptr)
        {
            // Copied afresh from the host's context for each piece, so the offsets do not add up
            // from one to the next.
            context = *data.processContext;
            context->projectTimeSamples += offset;
            if ((context->state & Vst::ProcessContext::kContTimeValid) != 0)
                context->continousTimeSamples += offset;
            // Musical time counts quarter notes: 24000 samples at 48000 Hz and 120 beats a minute
            // are 0.5 x 120 / 60 = 1. Without a valid tempo or a positive rate the host's position
            // is left alone.
            if ((context->state & Vst::ProcessContext::kTempoValid) != 0 && context->sampleRate > 0.0)
                context->projectTimeMusic += offset / context->sampleRate * context->tempo / 60.0;
            piece.processContext = &*context;
        }
        const auto result = audio->process (piece);
        // The first piece that JUCE does not accept ends the block, and its result goes to the
        // host.
        if (result != kResultOk)
            return result;
    }
    return kResultOk;
}

bool ComponentShell::piecesFit (const Vst::ProcessData& data) const noexcept
{
    const auto busesFit = [] (const Vst::AudioBusBuffers* buses, int32 count, size_t& channels) {
        // A null list is fine as long as the count is 0. This also ensures that the piece's bus
        // arrays are not overrun.
        if (count < 0 || (size_t) count > maxBuses || (count > 0 && buses == nullptr))
            return false;
        // A negative channel count adds nothing, just as in shiftedBuses(), which has to arrive at
        // no more than this sum.
        for (int32 i = 0; i < count; ++i)
            channels += (size_t) std::max (0, buses[i].numChannels);
        return true;
    };
    size_t channels = 0;
    // The channels of inputs and outputs are limited together, as they share one array. The sum is
    // compared last, once both calls have added to it.
    return busesFit (data.inputs, data.numInputs, channels) && busesFit (data.outputs, data.numOutputs, channels) && channels <= maxChannels;
}

// The host's own bus structures stay untouched; the result points into the shell's arrays and
// holds until the next piece is built.
Vst::AudioBusBuffers* ComponentShell::shiftedBuses (Vst::AudioBusBuffers* buses, int32 count, int32 offset, Vst::AudioBusBuffers* into,
                                                   size_t& channelsUsed) noexcept
{
    if (buses == nullptr)
        return nullptr;
    // In bytes: an offset of 512 is 2048 for 32-bit samples and 4096 for 64-bit ones.
    const auto shift = (size_t) offset * sampleBytes();
    for (int32 i = 0; i < count; ++i)
    {
        into[i] = buses[i];
        // The 32-bit and 64-bit channel lists share a union, so this member serves both, and byte
        // pointers let one shift fit either size.
        auto** channels = reinterpret_cast<char**> (buses[i].channelBuffers32);
        if (channels == nullptr)
            continue;
        auto** shifted = pieceChannels.data() + channelsUsed;
        // A null channel stays null instead of becoming a small invalid address.
        for (int32 ch = 0; ch < buses[i].numChannels; ++ch)
            shifted[ch] = channels[ch] != nullptr ? channels[ch] + shift : nullptr;
        channelsUsed += (size_t) std::max (0, buses[i].numChannels);
        into[i].channelBuffers32 = reinterpret_cast<Vst::Sample32**> (shifted);
    }
    return into;
}

void ComponentShell::clearOutputs (Vst::ProcessData& data) const noexcept
{
    if (data.outputs == nullptr)
        return;
    for (int32 i = 0; i < data.numOutputs; ++i)
    {
        auto** channels = reinterpret_cast<char**> (data.outputs[i].channelBuffers32);
        if (channels == nullptr)
            continue;
        // Clears the whole block at once, whatever the limit; zero bytes read as 0.0 in both
        // sample sizes.
        for (int32 ch = 0; ch < data.outputs[i].numChannels; ++ch)
            if (channels[ch] != nullptr)
                std::memset (channels[ch], 0, (size_t) data.numSamples * sampleBytes());
    }
}

size_t ComponentShell::sampleBytes() const noexcept
{
    // Whatever is not kSample64 counts as 32-bit.
    return sampleSize.load (std::memory_order_relaxed) == Vst::kSample64 ? sizeof (Vst::Sample64) : sizeof (Vst::Sample32);
}

uint32 PLUGIN_API ComponentShell::getTailSamples()
{
    return audio->getTailSamples();
}

uint32 PLUGIN_API ComponentShell::getProcessContextRequirements()
{
    // Needs no null check, because queryInterface() offers this interface only when JUCE's
    // component has it.
    return requirements->getProcessContextRequirements();
}
} // namespace tonewell::au::vst3
