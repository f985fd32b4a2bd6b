#pragma once

#include "appkit/HandBackGate.h"
#include "appkit/UpdateChecker.h"
#include "cabinet/CabRequest.h"
#include "processor/ChainEngine.h"
#include "processor/DisplayWatch.h"
#include "processor/ProcessorFace.h"
#include "processor/ProcessorTick.h"
#include "processor/ProductEngine.h"
#include "processor/UpdateStore.h"
#include "tuner/TunerTick.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace tonewell
{
// The one audio processor of every deliverable, built from a product record: the host's
// adapter. It ties the state side and the feeds (ProcessorFace) and the chain
// (ChainEngine) to JUCE's processor: prepare and each host block go to the engine with
// what the host says of them. Interface code holds its face.
class AmpProcessor final : public ProcessorFace,
                           private ChainEngine
{
public:
    using StationMix = ChainEngine::StationMix;
    using SanitizedParam = ChainEngine::SanitizedParam;
    using SpectrumTap = EditorFeeds::SpectrumTap;

    explicit AmpProcessor (const Product& product);
    ~AmpProcessor() override;
    // A wrapper about to take itself apart around this processor (before it deletes the
    // processor): no tick or hand-back, which may tell the wrapper's listeners of a change,
    // runs again; one that is running is waited for. The host's thread, never the message
    // thread's tick itself.
    void stopTellingTheHost() { handBackGate->close(); }

    // Processors are large and always live on the heap with 64-byte alignment.
    static void* operator new (std::size_t size);
    static void operator delete (void* p) noexcept;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorParameter* getBypassParameter() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    void processorLayoutsChanged() override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    ProductEngine* getEngine() const noexcept override { return engine.get(); }

    // Recomputes the total latency, grows the amp stage's bypass wire to it and reports it
    // to the host when it changed. Takes the capture control lock, which prepare holds
    // while it rebuilds the wire. The latency the host reads is the new one at once.
    void checkBypassWire (LatencyTrace::Call call = LatencyTrace::Call::tick);
    // The latency the chain runs with, as the audio thread reads it; what our plug-in shells
    // give the host (JUCE's own field follows it once its report is done). Any thread.
    int getChainLatency() const noexcept { return chainLatency.load(); }
    // The latency trace TONEWELL_LATENCY_TRACE asked for, or null; fixed at construction,
    // for our plug-in shells to record their answers in. Any thread.
    LatencyTrace* getLatencyTrace() const noexcept { return latencyTrace.get(); }

    using ChainEngine::installIrBytes;

    int takePendingProgram() noexcept override { return lastProgram.exchange (-1); }
    int midiControllerValue (int controller) const noexcept override;
    int takeMidiController (int controller) noexcept override;
    bool displaysWatched() const noexcept override;
    void keepDisplaysFed (bool on) override;
    void alignTick() override { tick->startHz (30); }
    const std::vector<SanitizedParam>& getSanitizer() const noexcept { return sanitizer; }

    int getPreparedBlockSize() const noexcept { return blockSize; }
    int chainChannels() const noexcept override;
    double getWorkingRate() const noexcept { return workingRate; }

    const std::atomic<float>* stationOnParameter (Station s) const noexcept override { return ChainEngine::stationOnParameter (s); }
    const std::atomic<float>* stationPresentParameter (Station s) const noexcept override { return ChainEngine::stationPresentParameter (s); }
    bool stationIsActive (Station s) const noexcept override;

    using ChainEngine::litPreference;

    // The level and extra gain the amp stage ramps to in front of its device.
    dsp::AmpLevelGain& getAmpLevelGain() noexcept { return ampLevelGain; }
    dsp::AmpOffsetGain& getAmpOffsetGain() noexcept { return ampOffsetGain; }
    const dsp::AmpOffsetGain& getAmpOffsetGain() const noexcept override { return ampOffsetGain; }
    // The stand-in the amp stage runs until the captured device plugs in.
    dsp::PassThroughDevice& getAmpStandIn() noexcept { return ampStandIn; }

    const dsp::Delay& getDelay() const noexcept override { return delay; }
    const dsp::Reverb& getReverb() const noexcept override { return reverb; }
    int tunerReferenceHz() const override;
    dsp::EnvelopeFilter::Settings readFilterCurve (const dsp::EnvelopeFilter::Settings& defaults) const override;

    void loadCapture (const juce::File& file) override;
    juce::String getCaptureStatus() const override;
    int capturesPending() const noexcept override { return captureLoadsPending.load(); }
    void withholdDevice (const juce::String& reason) override;

    core::CapturedBlock& getCapturedBlock() noexcept override { return capturedBlock; }
    void pushStateToRig() override;
    void syncCapturedBlock() override;
    int getBoostSlot() const noexcept override { return boostSlot.load(); }

    // Device and tone-position keys (AmpProcessorPreampKeys.cpp), message thread. The device
    // parameter is an index into this machine's device list and the tone parameters are
    // fractions along a control's positions; the state also keeps the selected device's
    // key and the label each tone control stands at, so that both survive other machines,
    // added packs and updated packs.
    // The label of the position of tone control `index` that `value` (0..1) selects; empty
    // for a sweep control, a control without positions or no such control.
    static juce::String tonePositionLabel (const core::CapturedBlock& block, int index, float value);
    // Stores the device key and the six position labels for the current parameter values;
    // false (nothing stored) while the block has not selected the device the parameter names.
    bool storePreampKeys (bool rewrite);
    // The state property that keys parameter `parameterId` to a device or a tone position
    // ("preamp_device_dev", "preamp_meas1_pos"...); empty for any other parameter.
    static juce::String preampKeyOf (const juce::String& parameterId);
    void syncPreampDevice() override;
    void restorePreampDevice() override;
    const juce::Array<device::DeviceLibrary::Refusal>& getDeviceRefusals() const noexcept override { return deviceRefusals; }

    bool tunerShowsPolyView() const noexcept override { return tunerStep.polyView != 0; }
    const dsp::HumFilter& getHumFilter() const noexcept override { return humFilter; }
    void applyHumPreferences() noexcept override;

    // Workspace and saved state (AmpProcessorState.cpp); the contracts are RigState's.
    juce::ValueTree captureLive() override;
    void applyLive (const juce::ValueTree& tree) override;
    void postApply() override;
    void refreshStateBlob (bool force) override;
    void overlayCurrentValues (juce::MemoryBlock& blob) const override;
    void embedCabIrs (juce::ValueTree& tree) const override;
    void tagProductAndChain (juce::ValueTree& tree) override;
    bool chainMatches (const juce::ValueTree& tree) const override;
    void applyState (juce::ValueTree tree) override;
    bool applyOldestQueuedRestore() override;
    void applyQueuedRestores() override;
    void adoptEmbeddedIrs (juce::ValueTree& tree) override;
    void stripProductTags (juce::ValueTree& tree) override;
    void migrateInputZero (juce::ValueTree& tree) override;
    void migrateCabState (juce::ValueTree& tree) override;
    void repairParameterValues (juce::ValueTree& tree) const override;
    void renameCabinetToRedGiant (juce::ValueTree& tree, int oldEntry) override;
    void setInputChoice (int choice) override;
    void setPresetName (const juce::String& name) override;

    const juce::MemoryBlock* irRegistryLookup (const juce::String& key) const override;
    juce::String storeUserIr (juce::MemoryBlock bytes) override;
    static void insertUserIr (std::map<juce::String, juce::MemoryBlock>& store, const juce::String& key, juce::MemoryBlock bytes);

    // Synthesised cabinets (AmpProcessorCabRequests.cpp): the builds run one at a time on
    // `cabPool`; the contracts are ProcessorFace's.
    using CabParts = cabir::synth::CabParts;
    void requestCabSynth (const cabir::State& state, bool live) override;
    void requestAskedCabSynth (const cabir::State& state, std::function<bool()> wanted) override;
    // Builds the cabinet a restored state names by its cab TOML text (the name), at most
    // once per text in the process, and adopts it while the state still names it.
    void requestDrawnOnce (const cabir::State& state, const juce::String& name);
    // Stores the image among the user responses and points the tree's cabinet keys at it;
    // the live state's cabinet is installed at once.
    void adoptCabIr (juce::ValueTree& tree, const cabir::State& state, const juce::MemoryBlock& image,
                     std::shared_ptr<const CabParts> parts);
    bool loadCabFromState (juce::ValueTree& tree) override;
    juce::String getCurrentIrName() const override;
    int getCurrentIrSerial() const noexcept { return currentIrSerial; }
    std::shared_ptr<const CabParts> getCurrentIrParts() const noexcept { return currentIrParts; }
    juce::String getAdoptedIrKey() const;
    std::shared_ptr<const CabParts> getAdoptedIrParts() const noexcept { return adoptedIrParts; }
    int getCabInstalledGeneration() const noexcept { return cabInstalledGeneration; }

    // User impulse responses and the cabinet the state selects (AmpProcessorUserIrs.cpp);
    // message thread.
    CabIrSelection currentCabIr() const override;
    void relinkUserIrs (juce::ValueTree tree) override;
    void relinkUserIr (juce::ValueTree state) override;
    bool importUserIr (const juce::String& path) override;
    juce::String getIrImportProblem() const override;
    // Gives a product with a default drawn cabinet that cabinet in a state tree; false (and
    // the tree untouched) when the product has none or its text does not read.
    bool applyDefaultCabinet (juce::ValueTree& state);

    // The record of the response installed last.
    void setCurrentIrName (std::shared_ptr<const juce::MemoryBlock> bytes, const juce::String& identity,
                           std::shared_ptr<const CabParts> parts);
    std::shared_ptr<const juce::MemoryBlock> getCurrentIrBytes() const { return currentIrBytes; }

    // The update checker's settings file, shared by every processor of the product.
    juce::PropertiesFile* updateSettingsFile();
    const std::shared_ptr<prefs::UpdateStore>& getUpdateStore() const noexcept { return updateStore; }
    const vardo::appkit::UpdateChecker& getUpdateChecker() const noexcept override { return updateChecker; }
    vardo::appkit::UpdateChecker& getUpdateChecker() noexcept override { return updateChecker; }

    void timerCallback() override;

    // The stereo mode's default and the parameter layout, made before the state side exists.
    static int automaticStereoMode (const Product& product, const juce::AudioProcessor& host);
    static juce::AudioProcessorValueTreeState::ParameterLayout buildLayout (const Product& product, int stereoModeDefault);

private:
    // JUCE's processor has a block size field of its own; the state side names the product.
    using ChainEngine::blockSize;
    using RigState::product;

    // Construction helpers, in constructor order.
    int automaticStereoMode() const;
    void createBypassParameter();
    void cacheParameterPointers();
    std::atomic<float>* raw (const char* id) const;
    void findDefaultDevice();
    void fillSanitizer();
    bool runsInPluginWrapper() const noexcept;

    // Cabinet state sync (AmpProcessorCabinet.cpp), message thread: the shaping settings
    // and the response the state chooses.
    void syncCabinetState();
    void syncCabinetFilters();
    void syncCabinetChoice();
    dsp::IrShaping cabShapingFromParameters() const;
    void installFactoryCabinet (int index, const juce::String& id);
    // Prepare empties the holder; this puts the selected response back before audio runs
    // (any thread prepare runs on).
    void reinstallCabinetAfterPrepare();
    // checkBypassWire's work, with the capture control lock held.
    void updateBypassWire (LatencyTrace::Call call = LatencyTrace::Call::tick);
    // Tells the host the chain latency when it differs from what the host was told; no
    // lock held (a host may prepare again from inside the report). The message thread, or
    // the thread a host prepares on; never the audio thread.
    void reportLatency (LatencyTrace::Call call = LatencyTrace::Call::tick);
    // The total last handed to JUCE's field, and whether a thread is handing one over now.
    std::atomic<int> latencyReported { 0 };
    std::atomic<bool> latencyReporting { false };
    // The rate of the last prepare, for the tick (JUCE's own field is written by the host's
    // thread, unguarded).
    std::atomic<double> preparedHostRate { 0.0 };

    // The host's side of each block (AmpProcessorAudio.cpp): the MIDI the amp programs
    // read, and what the chain is told of the host.
    void recordMidi (const juce::MidiBuffer& midi) noexcept;
    ChainEngine::HostBlock hostBlock() const noexcept;
    float hostTempoNow() const noexcept;
    static ChainEngine::Blocks chainBlocksOf (const Product& product) noexcept;
    static ChainEngine::Feeds chainFeedsOf (AmpProcessor& processor) noexcept;

    // Saved state helpers (AmpProcessorState.cpp).
    void loadRestoredTree (juce::ValueTree tree);
    // Until no restore is on its way, or a few seconds at most. A host's thread.
    void awaitQueuedRestores();
    void restoreWorkspace (const juce::ValueTree& tree);
    vardo::appkit::UpdateChecker::Config makeUpdateConfig();
    void finishStateSetup();
    // Tells an editor still open that we are going (the destructor's first step).
    void letEditorGo();

    // Marks the state dirty on any change of the parameter tree. A member, not a base of
    // the processor: a polymorphic base placed after the face's feeds and the chain's data
    // lies more than a megabyte from the object's start, further than the sanitized builds'
    // type checks accept. Message thread.
    struct StateWatch final : juce::ValueTree::Listener
    {
        explicit StateWatch (AmpProcessor& p) : processor (p) {}
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { processor.noteTreeChange(); }
        void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { processor.noteTreeChange(); }
        void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { processor.noteTreeChange(); }
        void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override { processor.noteTreeChange(); }
        void valueTreeRedirected (juce::ValueTree&) override { processor.noteTreeChange(); }
        AmpProcessor& processor;
    };
    void noteTreeChange() noexcept
    {
        stateDirty = true;
        ++treeChanges;
    }
    StateWatch stateWatch { *this };

    // Preamp restore bookkeeping, written by a restore and read by the device steps.
    int preampSettleTicks = 0;
    bool preampKeysPrimed = false;
    float lastDeviceValue = -1.0f;
    std::array<float, 6> lastToneValues {};
    float lastDeviceNormal = -1.0f;
    std::array<float, 6> lastToneNormals {};
    // The device and tone parameters the keys follow, and their plain values.
    juce::RangedAudioParameter* preampDeviceParameter = nullptr;
    std::array<juce::RangedAudioParameter*, 6> preampToneParameters {};
    std::atomic<float>* preampDeviceValue = nullptr;
    std::array<std::atomic<float>*, 6> preampToneValues {};
    void cachePreampKeyParameters();
    void storeToneKey (int index);
    // After a restore: brings the parameters back to the saved device and tone positions
    // over the next ticks (a timer step).
    void settleRestoredPreamp();
    void selectPreampDevice (int index);

    // Who watches the displays, and the hold keepDisplaysFed takes (message thread).
    DisplayWatch displayWatch;
    std::shared_ptr<void> displaysKeptFed;

    std::shared_ptr<prefs::UpdateStore> updateStore;
    vardo::appkit::UpdateChecker updateChecker;

    // MIDI capture: the amp programs read controller values and take the program.
    std::atomic<int> lastProgram { -1 };
    std::array<std::atomic<int>, 128> midiControllerValues;

    // Cached hum preferences; the addresses stay valid for the life of the process.
    int* humMainsPref = nullptr;
    int* humLastOnPref = nullptr;
    float* humWidthPlayingPref = nullptr;
    float* humWidthQuietPref = nullptr;
    float* humUpToPref = nullptr;

    dsp::HumFilter::Preferences humPreferences() const noexcept;
    void serviceHumLearning();
    double lastHumTickMs = -1.0;

    // User impulse responses by content key; entries are never removed or replaced.
    struct UserIrStore
    {
        mutable std::mutex lock;
        std::map<juce::String, juce::MemoryBlock> irs;
    };
    UserIrStore userIrs;
    bool cabChoiceRestored = true;
    juce::String irImportProblem;

    juce::AudioParameterBool* bypassParameter = nullptr;

    // The workspace's live stamp (RigState's treeChanges, liveChanges and liveValues).
    std::uint64_t liveStamp();
    // JUCE's LV2 wrapper tells its host a value only when it changes and answers no request
    // for values. After construction and after each restore, once audio runs, the timer
    // marks every value changed so that the wrapper sends them all with its next block.
    void announceValuesToHost();
    // JUCE's parameter tree copies the parameters' values into its tree on a timer of its
    // own, which a host deleting the processor on its own thread can see called once more,
    // on the dead tree (the window the processor's own tick is kept apart for). That timer
    // is stopped at construction (any thread) and the gated tick does the copy instead
    // (message thread).
    void stopParameterTreeTimer();
    void flushParameterTree();

    // Capture loading (AmpProcessorCapture.cpp). The worker only reads and builds; it
    // touches no member, and the pool is drained before the device goes.
    struct CaptureBuild
    {
        juce::File file;
        // Set when the build is the loose copy of the model the rig player took last
        // (what plays while the player loads another pack), with the player's gains.
        dsp::NamDevice::Bytes held;
        float gainBefore = 1.0f;
        float gainAfter = 1.0f;
        int selection = 0;
        dsp::NamDevice::Settings settings;
        dsp::NamDevice::Built built;
    };
    void collectCaptureGarbage();
    void takeCapture (CaptureBuild& build);
    void startCaptureJob (std::shared_ptr<CaptureBuild> job);
    void loadSelectedDevice();
    void playWithoutDevice();
    // Why no device pack plays; empty when the device parameter's pack does.
    juce::String deviceWithheld;
    // The packs the scan behind capturedBlock.packs refused (message thread).
    juce::Array<device::DeviceLibrary::Refusal> deviceRefusals;
    bool rigSelected = false;
    unsigned rigSwitchesAtSelect = 0;
    std::mutex blendLock;
    // Held through each timer tick and each hand-back, so that a destructor on another
    // thread waits for a running one and keeps later ones away.
    std::shared_ptr<vardo::appkit::HandBackGate> handBackGate = std::make_shared<vardo::appkit::HandBackGate>();
    // Calls timerCallback through the gate; started last in the constructor.
    std::unique_ptr<ProcessorTick> tick = std::make_unique<ProcessorTick> (handBackGate, [this] { timerCallback(); });
    // Queues `work` for the message thread, where it runs unless the processor is being
    // deleted by then. Any thread.
    template <typename Work>
    static void handBack (std::shared_ptr<vardo::appkit::HandBackGate> gate, Work work)
    {
        juce::MessageManager::callAsync ([gate = std::move (gate), work = std::move (work)]() mutable { gate->run (work); });
    }
    // The loose copy of the player's model: which one was asked for and which selection
    // the newest one taken belongs to.
    unsigned long long heldModel = 0;
    int heldSelection = -1;
    int heldTakenSelection = -1;
    // A capture loaded by hand waits until it has warmed up before the stage fades to it.
    bool looseTakeoverPending = false;
    void holdPlayedModel();
    void takePlayedCopy (CaptureBuild& job);
    void looseCaptureReady();
    void rigLoadFailed (const juce::String& file, const juce::String& problem);
    void playRigOnceLoaded();
    void pushRigControls();
    void setCaptureStatus (const juce::String& text);
    std::shared_ptr<const juce::String> captureStatus;
    std::atomic<int> captureLoadsPending { 0 };

    // Tuner (AmpProcessorTuner.cpp): the analysis the timer tick drives from `tunerRing`.
    void tunerTick();
    tuner::TunerTick::Inputs tunerInputs() const;
    tuner::TunerTick tunerStep { tunerRing, pitchTracker, strobe, analyser };

    // Cabinet requests (AmpProcessorCabRequests.cpp), message thread unless noted.
    void queueCabSynth (const cabir::State& state, bool live, std::function<bool()> wanted);
    void handBackSynth (const cabir::synth::SynthResult& result, const std::function<bool()>& wanted);
    void handBackDrawn (const cabir::State& state, const juce::String& name, const cabir::synth::BuiltIr& built);
    void installLiveCabIr (const cabir::synth::SynthResult& result);
    void requestRestoredCabinets (const juce::ValueTree& tree);
    void readoptAskedCabinet();
    // The last cabinet a state asked for and adopted, with the test of whether it still does.
    struct AskedCabinet
    {
        cabir::synth::SynthResult result;
        std::function<bool()> wanted;
    };
    std::optional<AskedCabinet> lastAskedCabinet;
    void notifyCabinetAdopted();
    std::atomic<int> cabRequestCount { 0 }; // read by the pool jobs
    int cabInstalledGeneration = 0;

    // Loads already on their way, which an offline render waits for before it processes
    // (bounded), so that an export never starts without its cabinet or model.
    // `cabWorkPending` counts cabinet builds queued or on their way back, plus responses
    // that the next tick owes an install (`cabInstallsOwed`, settled by the tick after its
    // cabinet sync); a build hands its unit back only after its result was adopted, so the
    // count never touches 0 in between. `deviceLoadsPending` is refreshed by every tick.
    void oweCabinetInstall() noexcept;
    void settleLoadsAfterTick();
    bool loadsOnTheirWay() const noexcept;
    void awaitStartedLoads();
    std::atomic<int> cabWorkPending { 0 };
    std::atomic<int> cabInstallsOwed { 0 };
    std::atomic<bool> deviceLoadsPending { false };
    std::atomic<unsigned> ticksSettled { 0 };
    double offlineWaitLeftMs = 0.0; // renewed by every prepare

    // Loads asked for but not started yet: the tick starts them, so a change it has not
    // looked at (a control that picks the device, the channel or the cabinet, a restore, a
    // prepare, the player asking for a model in the last block) is waited for as a load on
    // its way. Each change bumps `changesAsked` (any thread, no lock); a tick takes the
    // count it started with into `changesTaken` when it settles.
    void askTick() noexcept { changesAsked.fetch_add (1); }
    bool tickOwesLook() const noexcept { return changesTaken.load() != changesAsked.load(); }
    bool offlineRenderWaits() const noexcept { return loadsOnTheirWay() || tickOwesLook(); }
    // True while a shaped or chosen cabinet response waits for the tick to commit it
    // (offline renders only: takes the response's lock).
    bool cabinetResponseWaits();
    // Asks for a look whenever one of the controls the tick starts loads from changes (the
    // thread that sets it, the audio thread included). A member, as StateWatch is.
    struct LoadControlWatch final : juce::AudioProcessorValueTreeState::Listener
    {
        explicit LoadControlWatch (AmpProcessor& p) : processor (p) {}
        void parameterChanged (const juce::String&, float) override { processor.askTick(); }
        AmpProcessor& processor;
    };
    // The controls a tick starts loads from, by their ids.
    static bool startsLoads (const juce::String& parameterId);
    template <typename Step>
    void forEachLoadControl (Step step);
    void watchLoadControls();
    void unwatchLoadControls();
    LoadControlWatch loadControlWatch { *this };
    std::atomic<unsigned> changesAsked { 1 }; // a new processor owes its first tick
    std::atomic<unsigned> changesTaken { 0 };
    unsigned changesAtTickStart = 0; // message thread
    // The renderer's memory; its lock keeps this processor's builds one at a time. Its final
    // builds are shared with the process's other processors and kept in the user's cache.
    cabir::synth::RenderMemory cabRenderMemory { &cabir::synth::RenderShare::inUserCache() };
    // What the convolver was last given (names are swapped atomically, read from any thread).
    std::shared_ptr<const juce::MemoryBlock> currentIrBytes;
    int currentIrSerial = 0;
    bool currentIrFromState = false;
    std::shared_ptr<const CabParts> currentIrParts;
    std::shared_ptr<const juce::String> currentIrName = std::make_shared<const juce::String>();
    std::shared_ptr<const juce::String> adoptedIrKey = std::make_shared<const juce::String>();
    std::shared_ptr<const CabParts> adoptedIrParts;
    // Cabinet jobs only. One worker: builds take turns on the render memory anyway, and a
    // queued request that has been overtaken skips before it starts.
    juce::ThreadPool cabPool { 1 };

    std::unique_ptr<ProductEngine> engine;

    // Declared last so that it is drained first, while everything a job reads still lives.
    juce::ThreadPool captureLoader { 1 };

    JUCE_DECLARE_WEAK_REFERENCEABLE (AmpProcessor)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AmpProcessor)
};
} // namespace tonewell
