// The host's side of the audio: prepare and each host block handed to the chain engine
// with what the host says of them, the MIDI the amp programs read, and an offline render's
// wait for the loads it started.
#include "processor/AmpProcessor.h"

#include <algorithm>
#include <cmath>

namespace tonewell
{
namespace
{
// The longest an offline render waits, in all after a prepare, for loads on their way.
constexpr double offlineWaitLimitMs = 10000.0;
} // namespace

void AmpProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    if (latencyTrace != nullptr)
    {
        latencyTrace->record (LatencyTrace::Kind::prepare, std::isfinite (sampleRate) ? (int) std::lround (sampleRate) : -1,
                              maximumExpectedSamplesPerBlock, LatencyTrace::Call::prepare);
        latencyTrace->expectFirstBlock();
    }
    // The clean blend first, so the player's prepare starts it at its settings.
    if (raw ("amp_blend_wet") != nullptr)
        syncCapturedBlock();

    ChainEngine::Setup setup;
    setup.host = hostBlock();
    setup.host.sampleRate = sampleRate;
    setup.maximumBlockSize = maximumExpectedSamplesPerBlock;
    setup.hum = humPreferences();
    ChainEngine::prepare (setup);
    preparedHostRate.store (sampleRate);

    reinstallCabinetAfterPrepare();
    checkBypassWire (LatencyTrace::Call::prepare);
    offlineWaitLeftMs = offlineWaitLimitMs;
    // The player may need its models again at the new rate or size, and a new instance's
    // first tick builds the device chain: both come from the tick.
    askTick();
    blockWatch.prepared();
    if (latencyTrace != nullptr)
        latencyTrace->write();
}

ChainEngine::HostBlock AmpProcessor::hostBlock() const noexcept
{
    ChainEngine::HostBlock host;
    host.inputChannels = getTotalNumInputChannels();
    host.outputChannels = getTotalNumOutputChannels();
    host.sampleRate = getSampleRate();
    host.tempo = hostTempoNow();
    host.bypassed = bypassParameter != nullptr && bypassParameter->get();
    host.displaysWatched = displaysWatched();
    return host;
}

float AmpProcessor::hostTempoNow() const noexcept
{
    float tempo = 0.0f;
    if (auto* head = getPlayHead())
        if (const auto position = head->getPosition())
            if (const auto bpm = position->getBpm())
                tempo = static_cast<float> (std::max (*bpm, 0.0));
    return tempo;
}

//==============================================================================
void AmpProcessor::settleLoadsAfterTick()
{
    // A model is on its way while a load job runs or its result waits for this thread,
    // and while the player asks for a model the next tick will queue.
    auto& player = capturedBlock.player;
    deviceLoadsPending.store (captureLoadsPending.load() > 0 || player.jobInFlight
                              || (player.rigLoaded && player.pendingRequest.load() != 0));
    // This tick's cabinet sync has installed what was owed.
    cabWorkPending -= cabInstallsOwed.exchange (0);
    // After the flags above: a render that sees this tick's look sees the loads it started.
    changesTaken.store (changesAtTickStart);
    ++ticksSettled;
}

bool AmpProcessor::startsLoads (const juce::String& parameterId)
{
    // The device, its selectors, sweep and tones, the cabinet's choice and shaping (built
    // into its response), and an amp product's channel.
    return parameterId.startsWith ("preamp_") || parameterId.startsWith ("cab_") || parameterId.endsWith ("_channel");
}

template <typename Step>
void AmpProcessor::forEachLoadControl (Step step)
{
    for (auto* parameter : getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (parameters.getParameter (ranged->paramID) == ranged && startsLoads (ranged->paramID))
                step (ranged->paramID);
}

void AmpProcessor::watchLoadControls()
{
    forEachLoadControl ([this] (const juce::String& id) { parameters.addParameterListener (id, &loadControlWatch); });
}

void AmpProcessor::unwatchLoadControls()
{
    forEachLoadControl ([this] (const juce::String& id) { parameters.removeParameterListener (id, &loadControlWatch); });
}

bool AmpProcessor::cabinetResponseWaits()
{
    // A response waits for the convolver's cross-fade to end (audio time) before a tick
    // commits it; once that has ended, the commit is the tick's to do.
    const std::lock_guard<std::mutex> lock (cabIr.mutex);
    return cabIr.pending && cabIr.engine.switchState.load() == dsp::PartitionedConvolver::switchIdle;
}

bool AmpProcessor::loadsOnTheirWay() const noexcept
{
    // Read in the order the message thread hands the work on: a restore owes the cabinet
    // before it ends, and the tick refreshes the device flag before it settles the cabinet.
    return restoresPending.load() > 0 || cabWorkPending.load() > 0 || deviceLoadsPending.load();
}

// Offline renders only: the blocks are not due at any time, so the render waits (up to
// ten seconds after each prepare, in all) for the loads it has started or asked for rather
// than exporting silence or the sound before the change in their place. The results come
// through the message thread, so a render on that thread cannot wait for them.
void AmpProcessor::awaitStartedLoads()
{
    if (! isNonRealtime() || offlineWaitLeftMs <= 0.0 || ! offlineRenderWaits()
        || juce::MessageManager::existsAndIsCurrentThread())
        return;

    // Done once a whole tick has run with nothing on its way: a tick may start the next
    // load (a product engine asks for its cabinet from the tick).
    const double start = juce::Time::getMillisecondCounterHiRes();
    double waited = 0.0;
    bool quiet = false;
    unsigned quietSince = 0;
    while (waited < offlineWaitLeftMs)
    {
        if (offlineRenderWaits())
            quiet = false;
        else if (! quiet)
        {
            quiet = true;
            quietSince = ticksSettled.load();
        }
        else if (ticksSettled.load() - quietSince >= 2)
            break;
        juce::Thread::sleep (2);
        waited = juce::Time::getMillisecondCounterHiRes() - start;
    }
    offlineWaitLeftMs -= waited;
}

void AmpProcessor::releaseResources()
{
    // Everything stays allocated until the next prepare or destruction; a save waits for
    // no block until then.
    blockWatch.released();
    if (latencyTrace != nullptr)
    {
        latencyTrace->record (LatencyTrace::Kind::release, 0, 0, LatencyTrace::Call::release);
        latencyTrace->write();
    }
}

void AmpProcessor::recordMidi (const juce::MidiBuffer& midi) noexcept
{
    for (const auto event : midi)
    {
        const auto* data = event.data;
        const int status = event.numBytes > 0 ? (data[0] & 0xF0) : 0;
        if (event.numBytes == 3 && status == 0xB0)
            midiControllerValues[static_cast<size_t> (data[1] & 0x7F)].store (data[2] & 0x7F, std::memory_order_relaxed);
        else if (event.numBytes == 2 && status == 0xC0)
            lastProgram.store (data[1] & 0x7F, std::memory_order_relaxed);
    }
}

void AmpProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const BlockWatch::Scope watched (blockWatch);
    if (latencyTrace != nullptr)
        latencyTrace->noteBlock (buffer.getNumSamples(), buffer.getNumChannels());
    awaitStartedLoads();
    recordMidi (midi);
    if (! audioStarted.load (std::memory_order_relaxed))
        audioStarted.store (true, std::memory_order_relaxed);

    if (! isNonRealtime())
    {
        ChainEngine::process (buffer, hostBlock());
        return;
    }
    // A model the player asks for in this block is loaded by the tick before the next one,
    // and so is a cabinet response this block's cross-fade has made room for.
    auto& request = capturedBlock.player.pendingRequest;
    const bool asked = request.load() != 0;
    ChainEngine::process (buffer, hostBlock());
    if ((! asked && request.load() != 0) || cabinetResponseWaits())
        askTick();
}

int AmpProcessor::chainChannels() const noexcept
{
    return juce::jlimit (1, 2, widthsFor (hostChannels).back);
}
} // namespace tonewell
