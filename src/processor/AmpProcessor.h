#pragma once

#include "chain/ChainMeters.h"
#include "chain/DspReport.h"
#include "chain/DryRing.h"
#include "chain/InputMix.h"
#include "chain/InputTrim.h"
#include "chain/LitWatch.h"
#include "chain/SlotTimer.h"
#include "chain/StationMix.h"
#include "chain/StationTable.h"
#include "cabinet/CabRequest.h"
#include "cabinet/IrConvolver.h"
#include "cabinet/IrShaping.h"
#include "chain/BoostRamp.h"
#include "chain/CabConvolver.h"
#include "chain/CabDryBlend.h"
#include "chain/Limiter.h"
#include "chain/LimiterBypassDelay.h"
#include "chain/AmpAlignment.h"
#include "chain/AmpLevelGain.h"
#include "chain/AmpMonitor.h"
#include "chain/AmpOffsetGain.h"
#include "chain/CutPair.h"
#include "chain/DryScratch.h"
#include "chain/EqCascade.h"
#include "chain/Gate.h"
#include "chain/HumFilter.h"
#include "chain/LatencyLine.h"
#include "chain/PassThroughDevice.h"
#include "processor/CabResponseWatch.h"
#include "processor/BlockWatch.h"
#include "processor/CapturedAmpDevice.h"
#include "processor/DisplayWatch.h"
#include "processor/ProcessorTick.h"
#include "devices/CapturedBlock.h"
#include "processor/RigAmpDevice.h"
#include "chain/RollingSpectrumTapT.h"
#include "processor/Product.h"
#include "processor/ProductEngine.h"
#include "processor/UpdateStore.h"
#include "processor/Workspace.h"
#include "appkit/HandBackGate.h"
#include "appkit/UpdateChecker.h"
#include "tuner/TunerRing.h"
#include "chain/Chorus.h"
#include "chain/ChorusTrace.h"
#include "chain/CompGraphFeed.h"
#include "chain/Compressor.h"
#include "chain/CompressorPair.h"
#include "chain/Delay.h"
#include "chain/Drive.h"
#include "chain/EnvelopeFilter.h"
#include "chain/EnvelopeTrace.h"
#include "chain/OctaveScopeFeed.h"
#include "chain/MixedWetPath.h"
#include "chain/Octaver.h"
#include "chain/Phaser.h"
#include "chain/PlaceMove.h"
#include "chain/Reverb.h"
#include "tuner/Analyzer.h"
#include "tuner/HumOscillators.h"
#include "tuner/PitchTracker.h"
#include "tuner/TunerTick.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace tonewell
{
// The one audio processor of every deliverable, built from a product record. It owns the
// parameters and the whole audio path; the host block is cut into prepared pieces and
// each piece runs through the chain's fixed station order.
class AmpProcessor : public juce::AudioProcessor,
                     private juce::ValueTree::Listener
{
public:
    using StationMix = tonewell::StationMix;
    using DspReport = tonewell::DspReport;

    // One parameter the chain repairs when a host writes a non-finite value.
    struct SanitizedParam
    {
        std::atomic<float>* value = nullptr;
        float fallback = 0.0f;
        bool keepLast = false;
        float last = 0.0f;
    };

    explicit AmpProcessor (const Product& product);
    ~AmpProcessor() override;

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

    const Product& getProduct() const noexcept { return product; }
    juce::AudioProcessorValueTreeState& getParameterTree() noexcept { return parameters; }
    ProductEngine* getEngine() const noexcept { return engine.get(); }
    // True while a state a host handed over on a thread of its own waits for the message
    // thread to apply it. Any thread, the audio thread included.
    bool restoreOnItsWay() const noexcept { return restoresPending.load() > 0; }

    // Recomputes the total latency, grows the amp stage's bypass wire to it and reports it
    // to the host when it changed. Takes the capture control lock, which prepare holds
    // while it rebuilds the wire. The host hears of a change at once on the message
    // thread, else on the next timer tick.
    void checkBypassWire();
    // The latency the chain runs with, as the audio thread reads it. Any thread.
    int getChainLatency() const noexcept { return chainLatency.load (std::memory_order_relaxed); }

    // Makes WAV or AIFF bytes the cabinet's impulse response (message thread, or prepare
    // on the host's thread). Bytes that do not decode change nothing: the response that
    // plays keeps playing.
    void installIrBytes (const void* data, size_t size);

    // What the editors and the amp programs read.
    int takePendingProgram() noexcept { return lastProgram.exchange (-1); }
    int midiControllerValue (int controller) const noexcept;
    // The controller's last value since it was last taken (-1: none); the console's poll.
    int takeMidiController (int controller) noexcept;
    // Display-only work (the stage load clocks, the meters and the device scope's feed)
    // runs while an editor made by createEditor is open. In a plug-in wrapper it is
    // skipped otherwise and starts fresh when an editor opens; run by our own programs and
    // tools (no wrapper) the processor always feeds its displays, whose panels read them
    // without an editor. Neither the sound nor anything a host reads depends on it. Any
    // thread.
    bool displaysWatched() const noexcept;
    // Message thread: feeds the displays with no editor open too, for whoever reads them
    // directly.
    void keepDisplaysFed (bool on);
    const DspReport& getDspReport() const noexcept { return dspReport; }
    DspReport& getDspReport() noexcept { return dspReport; }
    float getHostLoad() const noexcept { return hostLoad.load (std::memory_order_relaxed); }
    // Restarts the 30 Hz tick from now, so that an editor restarting its own 30 Hz timers
    // at the same moment has them fall due with it, in one message. Message thread.
    void alignTick() { tick->startHz (30); }
    const std::vector<SanitizedParam>& getSanitizer() const noexcept { return sanitizer; }

    int getPreparedBlockSize() const noexcept { return blockSize; }
    // The channels the chain's back stages run (1 or 2): the prepared host width under the
    // stereo mode; 1 before the first prepare. Message thread.
    int chainChannels() const noexcept;
    double getWorkingRate() const noexcept { return workingRate; }

    // The pointer the chain reads for a station's on or present switch (null: absent).
    const std::atomic<float>* stationOnParameter (Station s) const noexcept { return stationOn[static_cast<size_t> (indexOf (s))]; }
    const std::atomic<float>* stationPresentParameter (Station s) const noexcept { return stationPresent[static_cast<size_t> (indexOf (s))]; }
    bool stationIsActive (Station s) const noexcept;

    ChainMeters meters;

    // The input samples the tuner reads, written by the audio thread.
    TunerRing tunerRing;

    // The cached "view_lit_by_guitar" preference; the watch runs only while it is set.
    const bool* litPreference = nullptr;

    // Which input channels make the instrument signal: 0 left, 1 right, 2 both. Written by
    // the input picker and the state restore, read by the audio thread.
    std::atomic<int> inputChoice { 0 };
    std::atomic<float> hostLoad { 0.0f };
    std::atomic<int> spectrumOrder { 11 };

    // What the device scope and the EQ section read: the amp stage's monitor and the
    // spectrum taps before and after the amp EQ.
    using AmpMonitor = dsp::AmpMonitor;
    using SpectrumTap = vardo::analysis::RollingSpectrumTapT<14>;
    const AmpMonitor& getAmpMonitor() const noexcept { return ampMonitor; }
    // The device scope asks the monitor for its bucket count through this one.
    AmpMonitor& getAmpMonitorFeed() noexcept { return ampMonitor; }
    // The level and extra gain the amp stage ramps to in front of its device.
    dsp::AmpLevelGain& getAmpLevelGain() noexcept { return ampLevelGain; }
    dsp::AmpOffsetGain& getAmpOffsetGain() noexcept { return ampOffsetGain; }
    SpectrumTap& getPreEqTap() noexcept { return preEqTap; }
    SpectrumTap& getPostEqTap() noexcept { return postEqTap; }

    // The amp offset gain reached at the end of the last piece, for the display.
    float getAmpOffsetShown() const noexcept { return ampOffsetShown.load (std::memory_order_relaxed); }

    // The stand-in the amp stage runs until the captured device plugs in.
    dsp::PassThroughDevice& getAmpStandIn() noexcept { return ampStandIn; }

    // What the effect panels read and set. The compressor graph is fed while
    // `compGraphShown` is set, the chorus trace while `chorusPictureWanted` is.
    std::atomic<bool> compGraphShown { false };
    std::atomic<bool> chorusPictureWanted { false };
    std::atomic<bool> chorusRunning { false };
    std::atomic<bool> envelopeLamp { false };
    std::atomic<bool> chorusLamp { false };
    const dsp::CompGraphFeed& getCompGraphFeed() const noexcept { return compGraphFeed; }
    const dsp::Delay& getDelay() const noexcept { return delay; }
    const dsp::Reverb& getReverb() const noexcept { return reverb; }
    const dsp::ChorusTrace& getChorusTrace() const noexcept { return chorusTrace; }
    // The octave scope's feed, written while `octaveScopeShown` is set and the octave block
    // is active (`octaveActive`: in, on and mixed in); `octaveTracking`: the generator
    // follows a note.
    std::atomic<bool> octaveScopeShown { false };
    std::atomic<bool> octaveActive { false };
    std::atomic<bool> octaveTracking { false };
    const dsp::OctaveScopeFeed& getOctaveScopeFeed() const noexcept { return octaveScopeFeed; }
    // The product's tuner reference pitch in whole Hz (message thread).
    int tunerReferenceHz() const;
    // The envelope filter's cutoff trace, fed while `filterCurveShown` is set.
    std::atomic<bool> filterCurveShown { false };
    const dsp::EnvelopeTrace& getEnvelopeTrace() const noexcept { return envelopeTrace; }
    // Message thread: the envelope filter's settings as the parameters give them (amount 0
    // unless the bass station is in and on); `defaults` when there is no `filter` parameter.
    dsp::EnvelopeFilter::Settings readFilterCurve (const dsp::EnvelopeFilter::Settings& defaults) const;
    SpectrumTap& getReverbInputTap() noexcept { return reverbInputTap; }
    SpectrumTap& getReverbTailTap() noexcept { return reverbTailTap; }
    // Message thread: the spectrum taps before and after the cabinet stage.
    SpectrumTap& getCabInputTap() noexcept { return cabPreTap; }
    SpectrumTap& getCabOutputTap() noexcept { return cabPostTap; }
    // The host's tempo in BPM as the delay last saw it; 0 when the host gives none.
    float getHostTempo() const noexcept { return hostTempo.load (std::memory_order_relaxed); }

    // Loads a capture file (.nam or .qorb) into the amp stage: read and built on a worker
    // thread, handed over on the message thread. A refused file leaves the playing capture
    // and says why in the capture status. Message thread.
    void loadCapture (const juce::File& file);
    // The last load's problem in plain words; empty once a capture was taken. Any thread.
    juce::String getCaptureStatus() const;
    // Loads asked for that have not been handed over or refused yet.
    int capturesPending() const noexcept { return captureLoadsPending.load(); }
    // Message thread: the product's channel asks for no device pack to play, because its
    // pack is not installed, and `reason` says so in the capture status. The amp stage
    // then sounds as it does without any pack, from the next tick on; an empty reason
    // gives the stage back to the device parameter's pack.
    void withholdDevice (const juce::String& reason);

    // The captured-device block: the device packs of this machine, the one the device
    // parameter selects, and its clean-match measurements (message thread).
    core::CapturedBlock& getCapturedBlock() noexcept { return capturedBlock; }
    // Applies the device parameters to the block and drives its background work; the
    // timer runs it on every tick.
    void pushStateToRig();
    // Sends the clean blend parameters to the player (any thread; takes its own lock).
    void syncCapturedBlock();
    // Which of the device's first two selectors is its boost switch; -1 when neither.
    int getBoostSlot() const noexcept { return boostSlot.load(); }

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
    // Keeps the keys following the parameters (a timer step).
    void syncPreampDevice();
    // Rescans the device library, keeping the selected device selected: the device
    // parameter follows it to its new index.
    void restorePreampDevice();
    // The rig packs the last device scan left out, each with a sentence that names it and
    // says why, for the device menu to show; empty when every pack could be read.
    const juce::Array<device::DeviceLibrary::Refusal>& getDeviceRefusals() const noexcept { return deviceRefusals; }

    // What the tuner strip reads after each timer tick (message thread).
    const tuner::PitchTracker& getPitchTracker() const noexcept { return pitchTracker; }
    const tuner::HumOscillators& getStrobe() const noexcept { return strobe; }
    const tuner::Analyzer& getAnalyzer() const noexcept { return analyser; }
    bool tunerShowsPolyView() const noexcept { return tunerStep.polyView != 0; }

    // The hum remover and the record through which the hum learner steers its estimator
    // (message thread; the timer tick answers the learner's commands).
    dsp::HumLearning humLearning;
    const dsp::HumFilter& getHumFilter() const noexcept { return humFilter; }
    // The remover's quiet notch width in Hz, 0 before the first prepare.
    const float* humQuietWidth() const noexcept { return &humQuietWidthShown; }
    // Hands the cached hum preferences to the remover (after a menu or learner changed them).
    void applyHumPreferences() noexcept;

    // Workspace and saved state (AmpProcessorState.cpp). Message thread unless noted.
    Workspace& getWorkspace() noexcept { return workspace; }
    // The standard pack's index in the device list, which a reset selects.
    int getDefaultDeviceIndex() const noexcept { return defaultDeviceIndex; }
    juce::ValueTree captureLive();
    void applyLive (const juce::ValueTree& tree);
    void postApply();
    void refreshStateBlob (bool force);
    // Writes the parameter values as they stand now into the live state of a saved blob
    // (any thread): a blob the timer built a few ticks ago misses the latest changes. A
    // device or tone key whose value moved is dropped, so that the restore follows the value.
    void overlayCurrentValues (juce::MemoryBlock& blob) const;
    void embedCabIrs (juce::ValueTree& tree) const;
    void tagProductAndChain (juce::ValueTree& tree);
    bool chainMatches (const juce::ValueTree& tree) const;
    void applyState (juce::ValueTree tree);
    // The hand-back of a state restored on a host's thread: applies the oldest one still
    // queued; false when none was. Message thread.
    bool applyOldestQueuedRestore();
    void adoptEmbeddedIrs (juce::ValueTree& tree);
    void stripProductTags (juce::ValueTree& tree);
    void migrateInputZero (juce::ValueTree& tree);
    void migrateCabState (juce::ValueTree& tree);
    // Replaces parameter values that are not finite numbers in every "state" tree of
    // `tree` by the parameter's default.
    void repairParameterValues (juce::ValueTree& tree) const;
    void renameCabinetToRedGiant (juce::ValueTree& tree, int oldEntry);
    bool isStateDirty() const noexcept { return stateDirty.load(); }

    // The editor's input picker: stores the choice and marks the state dirty on a change.
    void setInputChoice (int choice);

    // The name of the preset last loaded or saved (empty: none yet); it travels with the
    // saved state, so the preset cell names it again after a restart. Message thread.
    const juce::String& getPresetName() const noexcept { return presetName; }
    void setPresetName (const juce::String& name);

    // User impulse responses by content key; any thread.
    const juce::MemoryBlock* irRegistryLookup (const juce::String& key) const;
    juce::String storeUserIr (juce::MemoryBlock bytes);
    static void insertUserIr (std::map<juce::String, juce::MemoryBlock>& store, const juce::String& key, juce::MemoryBlock bytes);

    // Synthesised cabinets (AmpProcessorCabRequests.cpp). Requests are made on the message
    // thread and return at once; the builds run one at a time on `cabPool` and their results
    // come back on the message thread. The newest request wins; a live preview goes
    // straight to the convolver, any other result is adopted into the state.
    using CabParts = cabir::synth::CabParts;
    void requestCabSynth (const cabir::State& state, bool live);
    // Builds the cabinet a restored state names by its cab TOML text (the name), at most
    // once per text in the process, and adopts it while the state still names it.
    void requestDrawnOnce (const cabir::State& state, const juce::String& name);
    // Stores the image among the user responses and points the tree's cabinet keys at it;
    // the live state's cabinet is installed at once.
    void adoptCabIr (juce::ValueTree& tree, const cabir::State& state, const juce::MemoryBlock& image,
                     std::shared_ptr<const CabParts> parts);
    // Points a "state" tree at the product's own drawn cabinet: at once when it was built
    // before in this process, else when its build comes back. False when the product has
    // none, the tree is no "state" tree or the text does not read; the tree is then left as it was.
    bool loadCabFromState (juce::ValueTree& tree);
    // What the convolver was last given: "user:" and the content key or "factory:" and the
    // choice for what the state selects, "live:" and the generation for a preview; empty
    // before any. Any thread.
    juce::String getCurrentIrName() const;
    int getCurrentIrSerial() const noexcept { return currentIrSerial; }
    std::shared_ptr<const CabParts> getCurrentIrParts() const noexcept { return currentIrParts; }
    juce::String getAdoptedIrKey() const;
    std::shared_ptr<const CabParts> getAdoptedIrParts() const noexcept { return adoptedIrParts; }
    int getCabInstalledGeneration() const noexcept { return cabInstalledGeneration; }

    // User impulse responses and the cabinet the state selects (AmpProcessorUserIrs.cpp);
    // message thread.
    struct CabIrSelection
    {
        int factoryIndex = 0;
        const juce::MemoryBlock* userIr = nullptr; // registry bytes of "cab_ir_user", or null
        juce::String userKey;
        juce::String name;
        juce::String from;
    };
    CabIrSelection currentCabIr() const;
    // Names a user IR file in a state node: "cab_ir_name", "cab_ir_from" (the file's path
    // relative to the folder) and "cab_ir_user".
    static void pointStateAtUserIr (juce::ValueTree state, const juce::File& file, const juce::File& folder,
                                    const juce::String& key);
    // Repairs the "state" nodes of a tree whose user IR the registry lacks from the user IR
    // folder: the file with the same content, else (bass chains) the first usable file.
    void relinkUserIrs (juce::ValueTree tree);
    // The same for one "state" node.
    void relinkUserIr (juce::ValueTree state);
    // Makes an IR file the live state's cabinet. False, with the reason in
    // getIrImportProblem(), when the file cannot be used; nothing changes then.
    bool importUserIr (const juce::String& path);
    juce::String getIrImportProblem() const;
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
    const vardo::appkit::UpdateChecker& getUpdateChecker() const noexcept { return updateChecker; }
    vardo::appkit::UpdateChecker& getUpdateChecker() noexcept { return updateChecker; }

    // The 30 Hz housekeeping tick; public so that it can be driven directly. Message thread.
    void timerCallback();
    // Applies, oldest first, every state a host restored on its own thread that is still on
    // its way to the message thread, so that an editor opening now shows them and its own
    // changes come after them. Message thread.
    void applyQueuedRestores();

    // Demo loop: loaded by loops::loadDemoLoop on the message thread, played by the input
    // stage, which only ever tries the lock.
    int demoLoopIndex = 0;
    juce::AudioBuffer<float> demoBuffer;
    double demoFileRate = 0.0;
    double demoPosition = 0.0;
    juce::SpinLock demoLock;
    std::atomic<bool> demoPlaying { false }; // set and cleared by the editor
    double demoDeviceRate = 0.0;

private:
    // Construction helpers, in constructor order.
    int automaticStereoMode() const;
    juce::AudioProcessorValueTreeState::ParameterLayout buildLayout (int stereoModeDefault);
    void createBypassParameter();
    void cacheParameterPointers();
    std::atomic<float>* raw (const char* id) const;
    void findDefaultDevice();
    void fillSanitizer();

    // One piece on its way through the chain.
    struct Piece
    {
        juce::AudioBuffer<float>& buffer;
        int n;
        int channels;
        ChannelWidths widths;
        float* const* front; // the front channels, null-terminated
        SlotTimer& timer;
        bool shown; // the displays are fed this piece
    };

    // The stages, in run order. Each group lives in its own source file:
    // front (gate, compressor, drive, bass front stages, amp, amp EQ) in
    // AmpProcessorFrontStages.cpp; back (chorus, and the phaser, delay and reverb placed
    // before or after the cabinet) in AmpProcessorBackStages.cpp; the cabinet and the
    // output (boost, trim, limiter, bypass, tuner mute, meters) in
    // AmpProcessorOutputStages.cpp. Each file has a prepare step run by prepareToPlay.
    void prepareFrontStages();
    void prepareBackStages();
    void prepareOutputStages();
    void runFrontStages (Piece& piece) noexcept;
    void runBackStages (Piece& piece) noexcept;          // chorus and the pre-cabinet effects
    void runCabinetStage (Piece& piece) noexcept;
    void runPostCabinetEffects (Piece& piece) noexcept;
    void runOutputStages (Piece& piece) noexcept;

    // Compressor, drive and the bass front stages (AmpProcessorDynamicsStages.cpp), run
    // between the gate slot and the amp slots; the bass cut after the amp EQ.
    void cacheDynamicsStagePointers();
    void prepareDynamicsStages();
    void runDynamicsSlots (Piece& piece) noexcept;
    void copyEnvelopeDetectorInput (const Piece& piece) noexcept;
    void runCompressorStage (Piece& piece) noexcept;
    void runDriveStage (Piece& piece) noexcept;
    void runOctaveStage (Piece& piece) noexcept;
    void runEnvelopeStage (Piece& piece) noexcept;
    void runBassCutAfterEq (Piece& piece) noexcept;
    void updateOctave() noexcept;
    std::pair<bool, double> updateEnvelopeFilter() noexcept;
    int driveLatency() const noexcept;

    // Chorus, phaser, delay and reverb (AmpProcessorBackStages.cpp).
    void cacheBackStagePointers();
    void updateDelay() noexcept;
    void updateReverb() noexcept;
    void updateChorus() noexcept;
    void runChorusStage (Piece& piece) noexcept;
    void runPlacedEffects (Piece& piece, bool postCabinet) noexcept;
    void runMovingEffect (Piece& piece, PlaceMove& move, void (AmpProcessor::*stage) (Piece&) noexcept) noexcept;
    void runPhaserStage (Piece& piece) noexcept;
    void runPhaser (float* const* channels, int numChannels, int numSamples) noexcept;
    void runDelayStage (Piece& piece) noexcept;
    void runReverbStage (Piece& piece) noexcept;

    // Host blocks of a bass product: narrower buffers are up-mixed to the prepared width;
    // a block without channels still advances the time-dependent blocks.
    void processUpMixed (juce::AudioBuffer<float>& buffer);
    void processWithoutChannels (int n) noexcept;
    bool stationStartsActive (Station s) const noexcept;

    // Cabinet and output stages (AmpProcessorOutputStages.cpp).
    struct OutputParameters
    {
        std::atomic<float>* outBoost = nullptr;
        std::atomic<float>* outTrim = nullptr;
        std::atomic<float>* tunerMute = nullptr;
        std::atomic<float>* limiterCeiling = nullptr;
        std::atomic<float>* preampBoost = nullptr;
        std::atomic<float>* preampSel1 = nullptr;
        std::atomic<float>* preampSel2 = nullptr;
        std::atomic<float>* cabMix = nullptr;
        std::atomic<float>* bassHpf = nullptr;
        std::atomic<float>* bassHpfOn = nullptr;
        std::atomic<float>* bassHpfHz4 = nullptr;
        std::atomic<float>* bassHpfHz5 = nullptr;
        std::atomic<float>* bassLpf = nullptr;
        std::atomic<float>* bassLpfOn = nullptr;
        std::atomic<float>* bassLpfHzFingers = nullptr;
        std::atomic<float>* bassLpfHzSlap = nullptr;
    };
    void cacheOutputStagePointers();
    void prepareLimiter();
    void prepareCabinet();
    bool cabinetAwaitsItsResponse (int n) noexcept;
    void rebuildCabIr(); // with cabIr.mutex held
    void shapeCabIr (std::vector<float>& samples, double rate) const; // with cabIr.mutex held

    // Cabinet state sync (AmpProcessorCabinet.cpp), message thread: the shaping settings
    // and the response the state chooses.
    void syncCabinetState();
    void syncCabinetFilters();
    void syncCabinetChoice();
    dsp::IrShaping cabShapingFromParameters() const;
    void installFactoryCabinet (int index, const juce::String& id);
    void commitPendingCabIr();
    // Prepare empties the holder; this puts the selected response back before audio runs
    // (any thread prepare runs on).
    void reinstallCabinetAfterPrepare();
    void runBassOutputCut (float* const* channels, int count, int n) noexcept;
    void runLimiterSlot (Piece& piece) noexcept;
    void runHostBypass (Piece& piece) noexcept;
    float outputBoostTarget() const noexcept;

    // Front stages (AmpProcessorFrontStages.cpp). The compressor, drive and bass front
    // stages run between the gate slot and the amp slots; the bass cut after the amp EQ
    // runs between the amp slots and the "End" gate gains.
    struct AmpRun
    {
        StationMix::Ramp ramp;
        bool processed = false;   // the amp and its EQ ran on this piece
        bool crossfading = false; // the dry scratch holds the delayed input for the blend
    };
    void cacheFrontStagePointers();
    void syncGateSettings();
    void updateEq() noexcept;
    void joinFrontChannel (const Piece& piece) noexcept;
    void runGateSlot (Piece& piece) noexcept;
    void runInputCut (Piece& piece) noexcept;
    void publishGateMeters (float thresholdDb) noexcept;
    bool gateMutesAtStart() const noexcept;
    void applyGateGainsAtEnd (Piece& piece) noexcept;
    void runAmpSlots (Piece& piece) noexcept;
    AmpRun runAmpStage (Piece& piece) noexcept;
    void runAmpEq (Piece& piece) noexcept;
    void writeTap (SpectrumTap& tap, const Piece& piece) noexcept;
    dsp::AmpDevice& ampDevice() noexcept { return rigAmp; }
    int ampDeviceLatency() const noexcept;
    // checkBypassWire's work, with the capture control lock held.
    void updateBypassWire();
    // Tells the host the chain latency when it differs from what the host was told;
    // message thread, no lock held (a host may prepare again from inside the report).
    void reportLatency();
    bool ampDeviceHasTone() const noexcept;
    // The settings of the bass input cut, which the bass cuts inside the chain share.
    dsp::CutPair::Settings bassCutSettings() const noexcept;

    // Audio thread.
    void processChain (juce::AudioBuffer<float>& buffer);
    void recordMidi (const juce::MidiBuffer& midi) noexcept;
    void runSanitizer() noexcept;
    void zeroOutputOnlyChannels (juce::AudioBuffer<float>& buffer) const noexcept;
    void runInputStage (juce::AudioBuffer<float>& buffer) noexcept;
    void runDemoLoop (juce::AudioBuffer<float>& buffer) noexcept;
    void runTunerIntake (const juce::AudioBuffer<float>& buffer) noexcept;
    void measureInput (const juce::AudioBuffer<float>& buffer, const ChannelWidths& widths) noexcept;
    float inputTrimTarget() const noexcept;
    ChannelWidths widthsFor (int channels) const noexcept;
    void publishLoad (const std::array<double, DspReport::slotCount>& nanos, int samples, double hostSeconds) noexcept;
    // Audio thread, once per piece: whether the displays are fed, restarting them when
    // watching has just begun.
    bool feedDisplays() noexcept;

    // Saved state helpers (AmpProcessorState.cpp).
    void loadRestoredTree (juce::ValueTree tree);
    void restoreWorkspace (const juce::ValueTree& tree);
    vardo::appkit::UpdateChecker::Config makeUpdateConfig();
    void finishStateSetup();

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override;
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override;
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override;
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override;
    void valueTreeRedirected (juce::ValueTree&) override;

    // Prepared block size: 0 until the first prepare, then at least 1.
    int blockSize = 0;
    std::vector<SanitizedParam> sanitizer;
    const Product& product;
    juce::AudioProcessorValueTreeState parameters;
    Workspace workspace;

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

    // Values derived by prepare.
    double workingRate = 48000.0;
    int hostChannels = 0;
    int workingChannels = 2;
    int bassWidth = 0; // the bass effect width; 0 for a guitar product

    // Parameter pointers, resolved once at construction; null where the product lacks one.
    std::atomic<float>* stereoMode = nullptr;
    std::atomic<float>* inTrim = nullptr;
    std::array<std::atomic<float>*, stationCount> stationOn {};
    std::array<std::atomic<float>*, stationCount> stationPresent {};

    // Chain frame.
    std::array<StationMix, stationCount> stationMixes;
    dsp::InputMix inputMix;
    dsp::DryRing dryRing;
    dsp::InputTrim inputTrim;
    dsp::LitWatch litWatch;
    DspReport dspReport;
    DisplayWatch displayWatch;
    std::shared_ptr<void> displaysKeptFed;
    bool displaysFed = false;    // audio thread: the last piece fed the displays

    // Front stages: parameters (null where the product lacks one).
    std::atomic<float>* gateThreshold = nullptr;
    std::atomic<float>* gatePosition = nullptr;
    std::atomic<float>* gateDecay = nullptr;
    std::atomic<float>* bassHpf = nullptr;
    std::atomic<float>* bassHpfOn = nullptr;
    std::atomic<float>* bassHpfHz4 = nullptr;
    std::atomic<float>* bassHpfHz5 = nullptr;
    struct AmpEqParameters
    {
        std::atomic<float>* mode = nullptr;
        std::atomic<float>* hpfOn = nullptr;
        std::atomic<float>* hpfHz = nullptr;
        std::atomic<float>* hpfSlope = nullptr;
        std::atomic<float>* loDb = nullptr;
        std::atomic<float>* loHz = nullptr;
        std::atomic<float>* b1Db = nullptr;
        std::atomic<float>* b1Hz = nullptr;
        std::atomic<float>* b1Q = nullptr;
        std::atomic<float>* b2Db = nullptr;
        std::atomic<float>* b2Hz = nullptr;
        std::atomic<float>* b2Q = nullptr;
        std::atomic<float>* b3On = nullptr;
        std::atomic<float>* b3Db = nullptr;
        std::atomic<float>* b3Hz = nullptr;
        std::atomic<float>* b3Q = nullptr;
        std::atomic<float>* hiDb = nullptr;
        std::atomic<float>* hiHz = nullptr;
        std::atomic<float>* lpfOn = nullptr;
        std::atomic<float>* lpfHz = nullptr;
        std::atomic<float>* lpfSlope = nullptr;
    } ampEqParameters;

    // Front stages: input cuts and gate. `gate_decay` edits the pending settings on the
    // message thread and hands them to the gate whole.
    dsp::CutPair guitarInputCut;
    dsp::CutPair bassInputCut;
    dsp::Gate gate;
    dsp::Gate::Settings pendingGateSettings;
    float appliedGateDecay = -1.0f;
    std::mutex gateSettingsLock;

    // Hum remover in front of the input cut (AmpProcessorTuner.cpp for its message-thread side).
    dsp::HumFilter humFilter;
    dsp::HumFilter::Preferences humPreferences() const noexcept;
    void serviceHumLearning();
    float humQuietWidthShown = 0.0f;
    double lastHumTickMs = -1.0;

    // Front stages: amp and amp EQ. `ampLine` stands in for the device's latency while the
    // amp is off or fading, so switching it never shifts the timing.
    static constexpr int maxBypassWire = 262144;
    dsp::PassThroughDevice ampStandIn;
    dsp::NamDevice namDevice;
    // The capture device's control side is called from the host's thread (prepare) and
    // from the message thread (loads, switches, garbage collection): one at a time.
    std::mutex captureControlLock;
    dsp::CapturedAmpDevice capturedAmp { namDevice, ampStandIn };
    dsp::LatencyLine ampLine;
    dsp::AmpLevelGain ampLevelGain;
    dsp::AmpOffsetGain ampOffsetGain;
    std::atomic<float> ampOffsetShown { 1.0f };
    AmpMonitor ampMonitor;
    std::vector<float> ampMonitorInput;
    dsp::EqCascade eqCascade;
    bool ampEqRan = false; // the amp EQ ran on the last piece
    SpectrumTap preEqTap;
    SpectrumTap postEqTap;

    // The dry copy of whichever stage is cross-fading (drive, amp, cabinet, limiter).
    DryScratch dryScratch;

    // The front width of the last piece (0 after a prepare): a second channel joining the
    // front stages continues from the first one's states (AmpProcessorFrontStages.cpp).
    int frontChannelsRun = 0;

    // User impulse responses by content key; entries are never removed or replaced.
    struct UserIrStore
    {
        mutable std::mutex lock;
        std::map<juce::String, juce::MemoryBlock> irs;
    };
    UserIrStore userIrs;
    bool cabChoiceRestored = true;
    juce::String irImportProblem;

    // Compressor stage: one instance per channel of a stereo guitar piece.
    struct CompParameters
    {
        std::atomic<float>* amount = nullptr; // `comp`
        std::atomic<float>* attack = nullptr;
        std::atomic<float>* release = nullptr;
        std::atomic<float>* character = nullptr;
        std::atomic<float>* threshold = nullptr;
        std::atomic<float>* ratio = nullptr;
    } compParameters;
    dsp::CompressorPair compressors;
    dsp::CompGraphFeed compGraphFeed;

    // Drive stage: while the drive is in the strip its path is always 63 samples late,
    // whether it processes or passes the dry signal through `driveLine`.
    static constexpr int driveLineLength = 63;
    struct DriveParameters
    {
        std::atomic<float>* gain = nullptr;
        std::atomic<float>* tone = nullptr;
        std::atomic<float>* volume = nullptr;
    } driveParameters;
    std::array<dsp::Drive, 2> drives;
    dsp::LatencyLine driveLine;
    bool driveLineFed = false;
    bool driveRunning = false;
    int driveChannelsRun = 0;

    // Bass front stages and the bass cuts after the compressor, the octave and the amp EQ.
    struct BassParameters
    {
        std::atomic<float>* octave = nullptr;
        std::atomic<float>* octaveToneHz = nullptr;
        std::atomic<float>* filter = nullptr;
        std::atomic<float>* filterMode = nullptr;
        std::atomic<float>* filterDirection = nullptr;
        std::atomic<float>* filterResonance = nullptr;
        std::atomic<float>* filterRange = nullptr;
        std::atomic<float>* filterKeepLows = nullptr;
        std::atomic<float>* filterKeepHz = nullptr;
        std::atomic<float>* filterReleaseMs = nullptr;
    } bassParameters;
    dsp::Octaver octaver;
    dsp::OctaveScopeFeed octaveScopeFeed;
    std::vector<float> octaveScopeInput; // the octave block's input of the current piece
    dsp::Octaver::Settings octaveApplied;
    bool octaveAppliedOnce = false;
    dsp::EnvelopeFilter envelopeFilter;
    dsp::EnvelopeTrace envelopeTrace;
    dsp::EnvelopeFilter::Settings envelopeApplied;
    bool envelopeAppliedOnce = false;
    int envelopeChanges = 0;
    std::vector<float> envelopeDetectorInput;
    bool envelopeDetectorFilled = false;
    dsp::CutPair bassCompCut;
    dsp::CutPair bassOctaveCut;
    dsp::CutPair bassEqCut;
    juce::AudioBuffer<float> upMixScratch;

    // Chorus (bass products only).
    struct ChorusParameters
    {
        std::atomic<float>* amount = nullptr; // `chorus`
        std::atomic<float>* rateHz = nullptr;
        std::atomic<float>* crossoverHz = nullptr;
    } chorusParameters;
    dsp::Chorus chorus;
    dsp::ChorusTrace chorusTrace;
    bool chorusReady = false; // prepared at a rate the chorus supports
    dsp::Chorus::Settings chorusApplied;
    bool chorusAppliedOnce = false;
    bool chorusActive = false;
    int chorusChanges = 0;

    // Phaser (guitar products with the phaser flag).
    struct PhaserParameters
    {
        std::atomic<float>* mix = nullptr;
        std::atomic<float>* rate = nullptr;
        std::atomic<float>* depth = nullptr;
        std::atomic<float>* feedback = nullptr;
        std::atomic<float>* stages = nullptr;
        std::atomic<float>* place = nullptr;
    } phaserParameters;
    dsp::Phaser phaser;

    // Delay and reverb; the bass chain runs them through their own wet paths.
    struct DelayParameters
    {
        std::atomic<float>* sync = nullptr;
        std::atomic<float>* timeMs = nullptr;
        std::atomic<float>* division = nullptr;
        std::atomic<float>* bpm = nullptr;
        std::atomic<float>* hostTempo = nullptr;
        std::atomic<float>* repeats = nullptr;
        std::atomic<float>* dark = nullptr;
        std::atomic<float>* offset = nullptr;
        std::atomic<float>* mix = nullptr;
        std::atomic<float>* place = nullptr;
    } delayParameters;
    struct ReverbParameters
    {
        std::atomic<float>* type = nullptr;
        std::atomic<float>* mix = nullptr;
        std::atomic<float>* decay = nullptr;
        std::atomic<float>* predelay = nullptr;
        std::atomic<float>* lowCutHz = nullptr;
        std::atomic<float>* place = nullptr;
    } reverbParameters;
    dsp::Delay delay;
    dsp::Reverb reverb;
    // Where the phaser, the delay and the reverb stand, and their fades when they move.
    PlaceMove phaserMove;
    PlaceMove delayMove;
    PlaceMove reverbMove;
    dsp::MixedWetPath bassDelayPath;
    dsp::MixedWetPath bassReverbPath;
    std::atomic<float> hostTempo { 0.0f };
    SpectrumTap reverbInputTap;
    SpectrumTap reverbTailTap;
    std::vector<float> silentBlock; // zeros for the reverb input tap while the reverb is off

    juce::AudioParameterBool* bypassParameter = nullptr;

    // Cabinet and output stages. The cabinet's holder stages responses on the message
    // thread under its mutex; `cab` runs them on the audio thread.
    double preparedRate = 0.0; // the rate prepare was given (0 or NaN when the host had none)
    OutputParameters outputParameters;
    IrConvolver cabIr;
    dsp::CabConvolver cab { cabIr.engine };
    std::atomic<bool> irReinstallRequested { true };
    dsp::IrShaping cabShaping; // the shaping baked into the response; guarded by cabIr.mutex
    // What the parameters ask of the response against what was handed over, and how long
    // (samples, audio thread) a cabinet switched on has held its fade-in for it.
    CabResponseWatch cabResponse;
    int cabHeldSamples = 0;
    int lastCabChoice = -1;
    std::atomic<const juce::MemoryBlock*> currentUserIr { nullptr };
    juce::String appliedIrId;
    dsp::CabDryBlend cabDry;
    dsp::CutPair bassOutputCut;
    vardo::analysis::RollingSpectrumTapT<14> cabPreTap;
    vardo::analysis::RollingSpectrumTapT<14> cabPostTap;
    dsp::BoostRamp outputBoost;
    std::atomic<int> boostSlot { -1 }; // the device's boost selector (0 or 1), -1 for none
    float outTrimGain = 1.0f;
    dsp::Limiter limiter;
    dsp::LimiterBypassDelay limiterBypass;
    std::atomic<int> limiterLatency { 0 };
    // The chain's total latency: written with the capture control lock held, read by the
    // audio thread (JUCE's own latency field is only the host's report).
    std::atomic<int> chainLatency { 0 };
    float limiterCeilingApplied = 1e9f;
    StationMix hostBypassMix;
    float tunerMuteGain = 1.0f;

    // Saved state bookkeeping.
    int defaultDeviceIndex = 0; // the standard pack's index in the device list, found by name
    // `stateRestored` is set by the host's thread and read by the layout-change handler
    // on whatever thread the host changes the layout.
    std::atomic<bool> stateRestored { false };
    int lastAutomaticStereoMode = 0;
    std::mutex stateBlobLock;
    juce::MemoryBlock stateBlob;
    std::atomic<bool> stateDirty { true };
    juce::String presetName;
    // The workspace's live stamp: moves on every change the state tree reports and on every
    // parameter value that differs from the last look, flushed to the tree or not.
    // Message thread, except the tree counter, which a host thread may bump.
    std::uint64_t liveStamp();
    std::atomic<std::uint64_t> treeChanges { 0 };
    std::uint64_t liveChanges = 0;
    std::vector<float> liveValues;
    int blobActive = -1;
    std::atomic<int> restoresPending { 0 };
    // Each host block counted, so that a state request waits (a few blocks at most) for
    // the blocks that bring what the host set just before it. Audio thread and any.
    BlockWatch blockWatch;
    // States a host restored on its own thread, oldest first, until the message thread
    // applies them (each by its hand-back, or all at once when an editor opens).
    std::mutex queuedRestoresLock;
    std::deque<juce::ValueTree> queuedRestores;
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
    std::atomic<bool> valuesOwed { true };
    std::atomic<bool> audioStarted { false };
    std::vector<juce::ValueTree> blobSnapRefs;
    int blobTicks = 0;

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
    void prepareCapture();
    void collectCaptureGarbage();
    void takeCapture (CaptureBuild& build);
    void startCaptureJob (std::shared_ptr<CaptureBuild> job);
    void loadSelectedDevice();
    void playWithoutDevice();
    // Why no device pack plays; empty when the device parameter's pack does.
    juce::String deviceWithheld;
    core::CapturedBlock capturedBlock;
    // The packs the scan behind capturedBlock.packs refused (message thread).
    juce::Array<device::DeviceLibrary::Refusal> deviceRefusals;
    // The selected pack's rig player takes the amp stage over once it holds a model of
    // that pack; a loose capture taken later hands the stage back.
    dsp::RigAmpDevice rigAmp { capturedAmp, capturedBlock, ampStandIn };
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
    std::atomic<float>* packLevelComp = nullptr;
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
    tuner::PitchTracker pitchTracker;
    tuner::HumOscillators strobe;
    tuner::Analyzer analyser;
    tuner::TunerTick tunerStep { tunerRing, pitchTracker, strobe, analyser };

    // Cabinet requests (AmpProcessorCabRequests.cpp), message thread unless noted.
    void handBackSynth (const cabir::synth::SynthResult& result);
    void handBackDrawn (const cabir::State& state, const juce::String& name, const cabir::synth::BuiltIr& built);
    void installLiveCabIr (const cabir::synth::SynthResult& result);
    void requestRestoredCabinets (const juce::ValueTree& tree);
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
    // The renderer's memory; its lock keeps this processor's builds one at a time.
    cabir::synth::RenderMemory cabRenderMemory;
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
