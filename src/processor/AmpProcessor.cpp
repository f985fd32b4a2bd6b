#include "processor/AmpProcessor.h"
#include "processor/OutlivingEditor.h"

#include "processor/ParameterLayout.h"
#include "processor/ParameterReads.h"

#include "appkit/AppSupport.h"

#include <cstring>
#include <iostream>
#include <new>

namespace tonewell
{
namespace
{
constexpr std::align_val_t processorAlignment { 64 };

// The pack a reset of the device choice returns to, when this machine has it.
constexpr const char* standardDeviceName = "Soldano X88-IR Crunch";

// The parameters whose last finite value survives a non-finite write; every other one
// falls back to its reset value.
// The product's one-time hook runs before any parameter exists; before it, a home that is
// no absolute folder is replaced, since the hook, the settings and the update store all
// resolve paths under it.
const Product& runConstructHook (const Product& record)
{
    vardo::appkit::settleHome();
    if (record.onConstruct != nullptr)
        record.onConstruct (record);
    return record;
}

// The product's hook first, then the layout with the stereo mode the host's buses suggest.
juce::AudioProcessorValueTreeState::ParameterLayout hookedLayout (const Product& record, const juce::AudioProcessor& host)
{
    const Product& product = runConstructHook (record);
    return AmpProcessor::buildLayout (product, AmpProcessor::automaticStereoMode (product, host));
}

bool keepsLastValue (const juce::String& id)
{
    return id == "octave" || id == "filter" || id == "chorus" || id == "comp" || id == "comp_threshold"
           || id == "comp_ratio";
}
} // namespace

void* AmpProcessor::operator new (std::size_t size)
{
    return ::operator new (size, processorAlignment);
}

void AmpProcessor::operator delete (void* p) noexcept
{
    ::operator delete (p, processorAlignment);
}

AmpProcessor::AmpProcessor (const Product& productRecord)
    : ProcessorFace (BusesProperties()
                         .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                         .withOutput ("Output", juce::AudioChannelSet::stereo(), true),
                     productRecord, hookedLayout,
                     [this] { return captureLive(); },
                     [this] (const juce::ValueTree& tree) { applyLive (tree); }),
      ChainEngine (chainBlocksOf (productRecord), chainFeedsOf (*this)),
      updateStore (prefs::updateStoreFor (productRecord)),
      updateChecker (makeUpdateConfig())
{
    stopParameterTreeTimer();
    latencyTrace = LatencyTrace::fromEnvironment (product.name);
    // A host may build us on a thread of its own while our message thread runs. Work queued
    // on the way (the product engine asks for its cabinet, whose build another instance may
    // have shared already) comes back at once; its hand-back, and the first tick, wait here
    // until the state tree, the workspace and their listeners are all in place.
    const auto building = handBackGate->hold();
    workspace.storeLive();
    createBypassParameter();

    spectrumOrder.store (11);
    for (auto& value : midiControllerValues)
        value.store (-1);

    cacheParameterPointers();
    watchLoadControls();
    lastAutomaticStereoMode = automaticStereoMode();
    restorePreampDevice();
    findDefaultDevice();
    fillSanitizer();

    // The delay and reverb report their tails from the parameters before any prepare.
    updateDelay (hostTempoNow());
    updateReverb();

    if (product.makeEngine != nullptr)
        engine = product.makeEngine (*this);
    storePreampKeys (false);
    preampKeysPrimed = true;

    // A product with a default drawn cabinet starts with it; the others find a user IR the
    // fresh state names in the IR folder.
    if (! applyDefaultCabinet (parameters.state))
        relinkUserIrs (parameters.state);

    finishStateSetup();
    workspace.liveStamp = [this] { return liveStamp(); };
    tick->startHz (30);
}

AmpProcessor::~AmpProcessor()
{
    letEditorGo();
    // Plug-in hosts may delete the processor on any thread. Closing the gate waits for a
    // tick or a result handed back to the message thread that is running, and keeps every
    // later one from starting; the tick itself is left to the message thread to delete.
    handBackGate->close();
    ProcessorTick::release (std::move (tick));
    // Queued cabinet jobs go and a running build stops within a few bins (no one is left
    // to hear it), so a host removing an amp just added is not held up by its cabinet.
    // Only then can the render memory go.
    cabRenderMemory.abandon();
    cabPool.removeAllJobs (true, -1);
    cabRenderMemory.release();
    // A capture still being built finishes first, however long it takes.
    captureLoader.removeAllJobs (true, -1);
    parameters.state.removeListener (&stateWatch);
    unwatchLoadControls();
    masterReference.clear();
    engine.reset();
}

//==============================================================================
int AmpProcessor::automaticStereoMode() const
{
    return automaticStereoMode (product, *this);
}

int AmpProcessor::automaticStereoMode (const Product& product, const juce::AudioProcessor& host)
{
    if (product.bass())
        return 0;
    if (host.wrapperType == wrapperType_Standalone)
        return 2;
    return host.getTotalNumInputChannels() >= 2 ? 1 : 0;
}

juce::AudioProcessorValueTreeState::ParameterLayout AmpProcessor::buildLayout (const Product& product, int stereoModeDefault)
{
    params::LayoutDefaults defaults;
    if (product.applyDefaults != nullptr)
        product.applyDefaults (product, defaults);

    // The product may change any default but the stereo mode and the chain kind.
    defaults.stereoMode = stereoModeDefault;
    defaults.bassProduct = product.bass();

    auto layout = params::createLayout (productName (product), defaults);
    if (product.extendLayout != nullptr)
        product.extendLayout (product, layout);
    return layout;
}

void AmpProcessor::createBypassParameter()
{
    // Outside the parameter tree: hosts see it as the bypass switch, states never store it.
    auto bypass = std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "bypass", 1 }, "Bypass", false);
    bypassParameter = bypass.get();
    addParameter (bypass.release());
}

std::atomic<float>* AmpProcessor::raw (const char* id) const
{
    return parameters.getRawParameterValue (id);
}

void AmpProcessor::cacheParameterPointers()
{
    ChainEngine::cacheParameterPointers ([this] (const char* id) { return raw (id); });
    cachePreampKeyParameters();
}

ChainEngine::Blocks AmpProcessor::chainBlocksOf (const Product& record) noexcept
{
    ChainEngine::Blocks blocks;
    blocks.isBass = record.bass();
    blocks.hasComp = record.hasComp;
    blocks.hasDrive = record.hasDrive;
    blocks.hasPhaser = record.hasPhaser;
    blocks.hasTunerSwitch = record.hasTunerSwitch;
    return blocks;
}

// Called while the chain's base is built: only the face's feeds, already built, are named.
ChainEngine::Feeds AmpProcessor::chainFeedsOf (AmpProcessor& p) noexcept
{
    return { p.meters,
             p.tunerRing,
             p.inputChoice,
             p.hostLoad,
             p.spectrumOrder,
             p.dspReport,
             p.ampMonitor,
             p.ampOffsetShown,
             p.preEqTap,
             p.postEqTap,
             p.compGraphShown,
             p.compGraphFeed,
             p.chorusPictureWanted,
             p.chorusRunning,
             p.envelopeLamp,
             p.chorusLamp,
             p.chorusTrace,
             p.octaveScopeShown,
             p.octaveActive,
             p.octaveTracking,
             p.octaveScopeFeed,
             p.filterCurveShown,
             p.envelopeTrace,
             p.reverbInputTap,
             p.reverbTailTap,
             p.cabPreTap,
             p.cabPostTap,
             p.hostTempo,
             p.humQuietWidthShown,
             p.demoBuffer,
             p.demoFileRate,
             p.demoPosition,
             p.demoLock,
             p.demoPlaying,
             p.demoDeviceRate };
}

bool AmpProcessor::runsInPluginWrapper() const noexcept
{
    return wrapperType != wrapperType_Undefined && wrapperType != wrapperType_Standalone;
}

void AmpProcessor::findDefaultDevice()
{
    // By name in the list just scanned: the parameter's own default may follow a
    // product's preferred pack, a reset goes back to the standard one.
    const auto& packs = capturedBlock.packs;
    for (int i = 0; i < packs.size(); ++i)
    {
        const auto& pack = packs.getReference (i);
        if ((pack.title.isNotEmpty() ? pack.title : pack.name) == standardDeviceName)
        {
            defaultDeviceIndex = i;
            return;
        }
    }
    defaultDeviceIndex = 0;
}

void AmpProcessor::fillSanitizer()
{
    for (auto* parameter : getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr || parameters.getParameter (ranged->paramID) != ranged)
            continue;

        SanitizedParam entry;
        entry.value = raw (ranged->paramID.toRawUTF8());
        entry.fallback = ranged->convertFrom0to1 (params::defaultFor (*ranged, defaultDeviceIndex));
        entry.keepLast = keepsLastValue (ranged->paramID);
        entry.last = entry.fallback;
        sanitizer.push_back (entry);
    }
}

//==============================================================================
const juce::String AmpProcessor::getName() const
{
    return productName (product);
}

double AmpProcessor::getTailLengthSeconds() const
{
    const double base = product.bass() ? 0.17101265341043473 : 0.1;
    const double delayTail = delay.tailSeconds();
    const double reverbTail = reverb.tailSeconds();
    const double cabinet = cab.irSeconds.load();
    return juce::jlimit (8.0, 30.0, base + delayTail + reverbTail + cabinet);
}

bool AmpProcessor::acceptsMidi() const { return false; }
bool AmpProcessor::producesMidi() const { return false; }
bool AmpProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorParameter* AmpProcessor::getBypassParameter() const
{
    return bypassParameter;
}

juce::AudioProcessorEditor* AmpProcessor::createEditor()
{
    // A host that restored a state on its own thread just before opening the editor (JUCE's
    // LV2 host does, making the instance again at the new rate) must not have that state
    // land after the editor opened, over what the editor shows and sets.
    applyQueuedRestores();
    auto* editor = product.createEditor != nullptr ? product.createEditor (*this) : nullptr;
    if (editor != nullptr)
        displayWatch.add (*editor);
    return editor;
}

void AmpProcessor::letEditorGo()
{
    // A host may end the instance with its editor still open (JUCE's VST3 wrapper then
    // deletes the editor only with the host's view, later): the editor lets go of us now,
    // while all of us lives, and is no longer ours.
    auto* editor = getActiveEditor();
    if (editor == nullptr)
        return;
    auto release = [this, editor] {
        if (auto* outliving = dynamic_cast<OutlivingEditor*> (editor))
            outliving->processorGoing();
        editorBeingDeleted (editor);
    };
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        release();
        return;
    }
    const juce::MessageManagerLock lock;
    release();
}

bool AmpProcessor::hasEditor() const { return product.createEditor != nullptr; }
int AmpProcessor::getNumPrograms() { return 1; }
int AmpProcessor::getCurrentProgram() { return 0; }
void AmpProcessor::setCurrentProgram (int) {}
const juce::String AmpProcessor::getProgramName (int) { return productName (product); } // the one program
void AmpProcessor::changeProgramName (int, const juce::String&) {}

bool AmpProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Judged by channel count, not by speaker names: a VST3 host may call a mono track's
    // one channel "left" (Ardour with strict I/O does), and a refused layout leaves the
    // wrapper clearing every block. A mono input may feed a stereo output.
    const int in = layouts.getMainInputChannelSet().size();
    const int out = layouts.getMainOutputChannelSet().size();
    // A standalone program's own player always prepares the picker's pair into two outputs.
    // JUCE's plug-in holder prepares the processor once more while its window is built, for
    // whatever the device shows at that instant: on JACK the ports wired so far, which may be
    // one output or none. Those are accepted (the processor runs any count up to a pair), so
    // JUCE's layout check holds; the program's player takes it back to the pair at once.
    if (wrapperType == wrapperType_Standalone)
        return in >= 0 && in <= 2 && out >= 0 && out <= 2;
    // A VST3 host may go on passing the channel counts it read from the buses before it
    // asked for an arrangement (Ardour gives a mono track's plug-in two channels after
    // asking for one), and JUCE's wrapper then hands us silence and clears the output.
    // So a VST3 plug-in keeps its stereo pair, which every host can feed: a mono track's
    // channel goes into the first one.
    if (wrapperType == wrapperType_VST3)
        return in == 2 && out == 2;
    return (out == 1 || out == 2) && in >= 1 && in <= out;
}

void AmpProcessor::processorLayoutsChanged()
{
    if (stateRestored.load())
        return;

    auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters.getParameter ("stereo_mode"));
    if (parameter == nullptr)
        return;

    const int derived = automaticStereoMode();
    const int current = static_cast<int> (std::nearbyint (parameter->convertFrom0to1 (parameter->getValue())));
    if (current == lastAutomaticStereoMode && derived != lastAutomaticStereoMode)
    {
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (static_cast<float> (derived)));
        lastAutomaticStereoMode = derived;
    }
}

int AmpProcessor::midiControllerValue (int controller) const noexcept
{
    return controller >= 0 && controller < 128 ? midiControllerValues[static_cast<size_t> (controller)].load (std::memory_order_relaxed) : -1;
}

int AmpProcessor::takeMidiController (int controller) noexcept
{
    return controller >= 0 && controller < 128 ? midiControllerValues[static_cast<size_t> (controller)].exchange (-1) : -1;
}

bool AmpProcessor::stationIsActive (Station s) const noexcept
{
    return ChainEngine::stationIsActive (s);
}

dsp::EnvelopeFilter::Settings AmpProcessor::readFilterCurve (const dsp::EnvelopeFilter::Settings& defaults) const
{
    auto& tree = const_cast<juce::AudioProcessorValueTreeState&> (parameters);
    auto real = [&tree] (const char* id, float fallback) {
        auto* p = tree.getParameter (id);
        return p != nullptr ? p->convertFrom0to1 (p->getValue()) : fallback;
    };
    if (tree.getParameter ("filter") == nullptr)
        return defaults;
    const bool active = product.bass() && real ("filter_present", 1.0f) > 0.5f && real ("filter_on", 1.0f) > 0.5f;
    return dsp::EnvelopeFilter::settingsFor (defaults, active ? real ("filter", 0.0f) : 0.0f, real ("filter_release_ms", defaults.releaseMs),
                                             real ("filter_range", parameterreads::absent), real ("filter_direction", 0.0f), real ("filter_mode", 0.0f),
                                             real ("filter_resonance", defaults.resonance), real ("filter_keep_lows", 1.0f),
                                             real ("filter_keep_hz", defaults.keepHz));
}

//==============================================================================
void AmpProcessor::checkBypassWire (LatencyTrace::Call call)
{
    {
        const std::lock_guard<std::mutex> hold (captureControlLock);
        updateBypassWire (call);
    }
    reportLatency (call);
}

void AmpProcessor::updateBypassWire (LatencyTrace::Call call)
{
    const int deviceLatency = ampDeviceLatency();

    // Grow the wire ahead of need; the audio thread adopts the larger line at its next use.
    const int wanted = juce::jlimit (0, maxBypassWire, deviceLatency);
    if (wanted > ampLine.capacity() && ampLine.pendingCapacity() == 0)
        ampLine.reserve (wanted);

    if (! ampLine.shortfallReported() && ampLine.shortfall())
    {
        ampLine.markShortfallReported();
        const int asked = ampDeviceLatency();
        const int carried = ampLine.capacity();
        std::cerr << "Tonewell: bypass wire 0 was asked for more delay than it carried, at "
                  << juce::String (preparedHostRate.load()) << " Hz. It was asked for " << asked << " and now carries "
                  << carried
                  << (carried < asked ? " — it has NOT caught up, so the shortfall is standing."
                                      : " — it has caught up, so the shortfall was the blocks between a model landing and this pump.")
                  << "\n"
                  << std::flush;
    }

    const int total = chainTotalFor (deviceLatency);
    const int before = chainLatency.exchange (total);
    if (latencyTrace != nullptr && before != total)
        latencyTrace->record (LatencyTrace::Kind::chainTotal, total, before, call);
}

void AmpProcessor::reportLatency (LatencyTrace::Call call)
{
    // From a prepare on the host's own thread too: a host reads the latency as soon as it
    // has activated the plug-in, and an offline render does not wait for a tick. JUCE's
    // field is a plain one, so one thread at a time sets it, and none waits for another: a
    // thread that finds a report under way leaves it the newest total, which the reporter
    // reads again once it is done. A host may prepare again from inside the report (from
    // the restart JUCE's VST3 wrapper asks for); that nested report is left to this one too.
    while (chainLatency.load() != latencyReported.load())
    {
        if (latencyReporting.exchange (true))
            return;
        const int total = chainLatency.load();
        const int before = latencyReported.exchange (total);
        setLatencySamples (total);
        if (latencyTrace != nullptr)
            latencyTrace->record (LatencyTrace::Kind::hostReport, total, before, call);
        latencyReporting.store (false);
    }
}

//==============================================================================
void AmpProcessor::timerCallback()
{
    handBackGate->run ([this] {
        changesAtTickStart = changesAsked.load();
        // Order matters: the workspace sees the live state before this tick's edits reach
        // the rig, and the blob is rebuilt after every edit of the tick. The post-restore
        // device settling, the tuner step and the device-key sync slot in around the rig push.
        flushParameterTree();
        if (engine != nullptr)
            engine->update();
        workspace.tick();
        settleRestoredPreamp();
        pushStateToRig();
        syncCabinetState();
        commitPendingCabIr();
        settleLoadsAfterTick();
        syncGateSettings();
        collectCaptureGarbage();
        tunerTick();
        syncPreampDevice();
        refreshStateBlob (false);
        announceValuesToHost();
        if (latencyTrace != nullptr)
            latencyTrace->write();
    });
}

namespace
{
// The tree keeps its timer a private base; an explicit conversion reaches it all the same.
juce::Timer& timerOf (juce::AudioProcessorValueTreeState& tree)
{
    return (juce::Timer&) tree;
}
} // namespace

void AmpProcessor::stopParameterTreeTimer()
{
    if (juce::MessageManager::getInstanceWithoutCreating() == nullptr || juce::MessageManager::existsAndIsCurrentThread())
    {
        timerOf (parameters).stopTimer();
        return;
    }
    // Built on a host's thread, the tree's timer may be due already: JUCE may be calling it on
    // the message thread right now (copying values into the tree, unguarded, and starting the
    // timer again). With the message thread held no call is running, and none comes later.
    const juce::MessageManagerLock lock;
    timerOf (parameters).stopTimer();
}

void AmpProcessor::flushParameterTree()
{
    // The tree's callback copies the values and starts its timer again; stopped at once,
    // here on the message thread, JUCE never gets to call it.
    timerOf (parameters).timerCallback();
    stopParameterTreeTimer();
}

void AmpProcessor::announceValuesToHost()
{
    if (wrapperType != wrapperType_LV2 || ! audioStarted.load (std::memory_order_relaxed) || ! valuesOwed.exchange (false))
        return;
    // Unchanged values: the parameters' own listeners see nothing move, while the
    // wrapper (an AudioProcessorListener) queues every one for the host.
    for (auto* parameter : getParameters())
        parameter->sendValueChangedMessageToListeners (parameter->getValue());
}

std::uint64_t AmpProcessor::liveStamp()
{
    // Bitwise, so a value that is not a number counts as unchanged while it stays.
    bool moved = liveValues.size() != sanitizer.size();
    liveValues.resize (sanitizer.size());
    for (size_t i = 0; i < sanitizer.size(); ++i)
    {
        const float value = sanitizer[i].value->load (std::memory_order_relaxed);
        if (std::memcmp (&value, &liveValues[i], sizeof value) != 0)
        {
            liveValues[i] = value;
            moved = true;
        }
    }
    if (moved)
        ++liveChanges;
    return liveChanges + treeChanges.load();
}

} // namespace tonewell
