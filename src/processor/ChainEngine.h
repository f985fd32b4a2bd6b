#pragma once

#include "cabinet/IrConvolver.h"
#include "cabinet/IrShaping.h"
#include "chain/AmpLevelGain.h"
#include "chain/AmpOffsetGain.h"
#include "chain/BoostRamp.h"
#include "chain/CabConvolver.h"
#include "chain/CabDryBlend.h"
#include "chain/Chorus.h"
#include "chain/Compressor.h"
#include "chain/CompressorPair.h"
#include "chain/CutPair.h"
#include "chain/Delay.h"
#include "chain/Drive.h"
#include "chain/DryRing.h"
#include "chain/DryScratch.h"
#include "chain/EnvelopeFilter.h"
#include "chain/EqCascade.h"
#include "chain/Gate.h"
#include "chain/HumFilter.h"
#include "chain/InputMix.h"
#include "chain/InputTrim.h"
#include "chain/LatencyLine.h"
#include "chain/Limiter.h"
#include "chain/LimiterBypassDelay.h"
#include "chain/LitWatch.h"
#include "chain/MixedWetPath.h"
#include "chain/Octaver.h"
#include "chain/PassThroughDevice.h"
#include "chain/Phaser.h"
#include "chain/PlaceMove.h"
#include "chain/SlotTimer.h"
#include "chain/Reverb.h"
#include "chain/StationMix.h"
#include "chain/StationTable.h"
#include "chain/UnfedSideFill.h"
#include "devices/CapturedBlock.h"
#include "processor/CabResponseWatch.h"
#include "processor/CapturedAmpDevice.h"
#include "processor/EditorFeeds.h"
#include "processor/LatencyTrace.h"
#include "processor/RigAmpDevice.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace tonewell
{
// The chain a processor runs its blocks through: the station switches, the stages in run
// order (input, gate, dynamics, amp and its EQ, effects, cabinet, output), the capture
// devices and the cabinet's convolver, and the steps that run them. The host's adapter
// (AmpProcessor) prepares it and hands it each host block; the engine cuts the block into
// prepared pieces and runs each through the fixed station order, writing the feeds an
// editor reads (EditorFeeds). It knows nothing of JUCE's processor: what it needs of the
// host comes with each call, what it writes for editors through `Feeds`.
//
// Threads: prepare runs on the host's thread, never during a block, and takes the capture
// control lock and the cabinet's mutex. process runs on the audio thread and neither
// allocates (for up to 31 front channels), locks nor waits: the demo loop's lock is only
// tried. The message thread reaches the capture devices under `captureControlLock` and the
// cabinet's response under `cabIr.mutex`; each entry below says which thread touches it.
class ChainEngine
{
public:
    using StationMix = tonewell::StationMix;
    using SpectrumTap = EditorFeeds::SpectrumTap;

    // One parameter the chain repairs when a host writes a non-finite value.
    struct SanitizedParam
    {
        std::atomic<float>* value = nullptr;
        float fallback = 0.0f;
        bool keepLast = false;
        float last = 0.0f;
    };

    // What the chain reads of the product record: which blocks it has.
    struct Blocks
    {
        bool isBass = false;
        bool hasComp = false;
        bool hasDrive = false;
        bool hasPhaser = false;
        bool hasTunerSwitch = false;

        bool bass() const noexcept { return isBass; }
    };

    // The feeds the audio thread writes and the switches it reads, owned by the adapter's
    // EditorFeeds; each one's readers and their threads are stated there.
    struct Feeds
    {
        ChainMeters& meters;
        TunerRing& tunerRing;
        std::atomic<int>& inputChoice;
        std::atomic<float>& hostLoad;
        std::atomic<int>& spectrumOrder;
        DspReport& dspReport;
        dsp::AmpMonitor& ampMonitor;
        std::atomic<float>& ampOffsetShown;
        SpectrumTap& preEqTap;
        SpectrumTap& postEqTap;
        std::atomic<bool>& compGraphShown;
        dsp::CompGraphFeed& compGraphFeed;
        std::atomic<bool>& chorusPictureWanted;
        std::atomic<bool>& chorusRunning;
        std::atomic<bool>& envelopeLamp;
        std::atomic<bool>& chorusLamp;
        dsp::ChorusTrace& chorusTrace;
        std::atomic<bool>& octaveScopeShown;
        std::atomic<bool>& octaveActive;
        std::atomic<bool>& octaveTracking;
        dsp::OctaveScopeFeed& octaveScopeFeed;
        std::atomic<bool>& filterCurveShown;
        dsp::EnvelopeTrace& envelopeTrace;
        SpectrumTap& reverbInputTap;
        SpectrumTap& reverbTailTap;
        SpectrumTap& cabPreTap;
        SpectrumTap& cabPostTap;
        std::atomic<float>& hostTempo;
        float& humQuietWidthShown;
        // The demo loop the input stage plays; the loader holds `demoLock` while it swaps it.
        juce::AudioBuffer<float>& demoBuffer;
        double& demoFileRate;
        double& demoPosition;
        juce::SpinLock& demoLock;
        std::atomic<bool>& demoPlaying;
        double& demoDeviceRate;
    };

    // What the host says with each block: its bus widths, its rate, its tempo in BPM (0
    // when it gives none) and its bypass switch; and whether the display-only work runs
    // (see ProcessorFace::displaysWatched).
    struct HostBlock
    {
        int inputChannels = 0;
        int outputChannels = 0;
        double sampleRate = 0.0;
        float tempo = 0.0f;
        bool bypassed = false;
        bool displaysWatched = true;
    };

    // What the host says when it prepares; `sampleRate` may be 0, negative or NaN.
    struct Setup
    {
        HostBlock host;
        int maximumBlockSize = 0;
        dsp::HumFilter::Preferences hum;
    };

    // Any thread, before the first prepare.
    ChainEngine (const Blocks& blocks, const Feeds& feeds);

    // Resolves the parameter pointers the chain reads (null where the product lacks one).
    // Construction only.
    using ParameterLookup = std::function<std::atomic<float>* (const char* id)>;
    void cacheParameterPointers (const ParameterLookup& raw);

    // Host's thread: sizes every stage for blocks of up to `setup.maximumBlockSize`
    // samples and starts each station's fade settled on its activity. The cabinet's holder
    // is emptied; its owner puts the response back afterwards.
    void prepare (const Setup& setup);

    // Audio thread: runs one host block of any size in place, in pieces of at most the
    // prepared size; a bass chain runs narrower blocks up-mixed to its prepared width.
    void process (juce::AudioBuffer<float>& buffer, const HostBlock& host);

    // The station's on and present switches (null: absent), and whether they allow it to
    // run. Any thread.
    const std::atomic<float>* stationOnParameter (Station s) const noexcept { return stationOn[static_cast<size_t> (indexOf (s))]; }
    const std::atomic<float>* stationPresentParameter (Station s) const noexcept { return stationPresent[static_cast<size_t> (indexOf (s))]; }
    bool stationIsActive (Station s) const noexcept;

    // Makes WAV or AIFF bytes the cabinet's impulse response (message thread, or prepare
    // on the host's thread). Bytes that do not decode change nothing: the response that
    // plays keeps playing.
    void installIrBytes (const void* data, size_t size);

    // The cached "view_lit_by_guitar" preference; the watch runs only while it is set.
    const bool* litPreference = nullptr;

protected:
    // Parameter reads outside the block steps: the delay's and reverb's tails are reported
    // from them before any prepare, the gate's settings are handed over by the timer.
    void updateDelay (float tempo) noexcept;
    void updateReverb() noexcept;
    void syncGateSettings();
    ChannelWidths widthsFor (int channels) const noexcept;
    int ampDeviceLatency() const noexcept;
    int driveLatency() const noexcept;
    // The constant latency the host hears with the device at `deviceLatency`: one term per
    // stage that has latency, counted whether the stage is on or off. Any thread.
    int chainTotalFor (int deviceLatency) const noexcept;

    // The cabinet's impulse-response pipeline (ChainEngineOutputStages.cpp), with
    // cabIr.mutex held: the response shaped and at the host rate, and a pending one
    // committed once the convolver can take it (message thread).
    void rebuildCabIr();
    void shapeCabIr (std::vector<float>& samples, double rate) const;
    void commitPendingCabIr();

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
    // Prepared block size: 0 until the first prepare, then at least 1.
    int blockSize = 0;
    std::vector<SanitizedParam> sanitizer;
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
    dsp::UnfedSideFill unfedSideFill; // a stereo guitar input fed on one side
    dsp::DryRing dryRing;
    dsp::InputTrim inputTrim;
    dsp::LitWatch litWatch;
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
    std::vector<float> ampMonitorInput;
    dsp::EqCascade eqCascade;
    bool ampEqRan = false; // the amp EQ ran on the last piece
    // The dry copy of whichever stage is cross-fading (drive, amp, cabinet, limiter).
    DryScratch dryScratch;

    // The front width of the last piece (0 after a prepare): a second channel joining the
    // front stages continues from the first one's states (ChainEngineFrontStages.cpp).
    int frontChannelsRun = 0;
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
    std::vector<float> octaveScopeInput; // the octave block's input of the current piece
    dsp::Octaver::Settings octaveApplied;
    bool octaveAppliedOnce = false;
    dsp::EnvelopeFilter envelopeFilter;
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
    std::vector<float> silentBlock; // zeros for the reverb input tap while the reverb is off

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
    // The cabinet choice the tick last applied; read where a response is rebuilt, which a
    // host's prepare does on its own thread while the tick may run.
    std::atomic<int> lastCabChoice { -1 };
    std::atomic<const juce::MemoryBlock*> currentUserIr { nullptr };
    juce::String appliedIrId;
    dsp::CabDryBlend cabDry;
    dsp::CutPair bassOutputCut;
    dsp::BoostRamp outputBoost;
    std::atomic<int> boostSlot { -1 }; // the device's boost selector (0 or 1), -1 for none
    float outTrimGain = 1.0f;
    dsp::Limiter limiter;
    dsp::LimiterBypassDelay limiterBypass;
    std::atomic<int> limiterLatency { 0 };
    // The chain's total latency: written by prepare and each wire check (with the capture
    // control lock held) and by the audio thread when the latency it runs with differs;
    // read by any thread (JUCE's own latency field is only the host's report).
    std::atomic<int> chainLatency { 0 };
    // The latency trace (null unless TONEWELL_LATENCY_TRACE asks for one): set once by the
    // owner's constructor, before any other thread sees the engine.
    std::unique_ptr<LatencyTrace> latencyTrace;
    float limiterCeilingApplied = 1e9f;
    StationMix hostBypassMix;
    float tunerMuteGain = 1.0f;

    core::CapturedBlock capturedBlock;
    // The selected pack's rig player takes the amp stage over once it holds a model of
    // that pack; a loose capture taken later hands the stage back.
    dsp::RigAmpDevice rigAmp { capturedAmp, capturedBlock, ampStandIn };
    // What the chain reads of the product and the feeds it writes; fixed at construction.
    const Blocks product;
    const Feeds feeds;
    std::atomic<float>* packLevelComp = nullptr;

private:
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
        const HostBlock& host;
    };

    // The stages, in run order. Each group lives in its own source file:
    // front (gate, amp, amp EQ) in ChainEngineFrontStages.cpp; the compressor, drive and
    // bass front stages in ChainEngineDynamicsStages.cpp; back (chorus, and the phaser,
    // delay and reverb placed before or after the cabinet) in ChainEngineBackStages.cpp;
    // the cabinet and the output (boost, trim, limiter, bypass, tuner mute, meters) in
    // ChainEngineOutputStages.cpp. Each file has a prepare step run by prepare.
    void prepareFrontStages (const Setup& setup);
    void prepareBackStages (float tempo);
    void prepareOutputStages (bool bypassed);
    void prepareCapture();
    void runFrontStages (Piece& piece) noexcept;
    void runBackStages (Piece& piece) noexcept; // chorus and the pre-cabinet effects
    void runCabinetStage (Piece& piece) noexcept;
    void runPostCabinetEffects (Piece& piece) noexcept;
    void runOutputStages (Piece& piece) noexcept;

    // Front stages (ChainEngineFrontStages.cpp). The compressor, drive and bass front
    // stages run between the gate slot and the amp slots; the bass cut after the amp EQ
    // runs between the amp slots and the "End" gate gains.
    struct AmpRun
    {
        StationMix::Ramp ramp;
        bool processed = false;   // the amp and its EQ ran on this piece
        bool crossfading = false; // the dry scratch holds the delayed input for the blend
    };
    void cacheFrontStagePointers (const ParameterLookup& raw);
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
    // Audio thread: the chain's total for a piece whose device runs with `deviceLatency`.
    void publishChainLatency (int deviceLatency) noexcept;
    // Audio thread, trace on: the latencies this piece's stages run with, where they changed.
    void traceRunningLatencies (int deviceLatency, bool wireStandsIn) noexcept;
    bool ampDeviceHasTone() const noexcept;
    // The settings of the bass input cut, which the bass cuts inside the chain share.
    dsp::CutPair::Settings bassCutSettings() const noexcept;

    // Compressor, drive and the bass front stages (ChainEngineDynamicsStages.cpp), run
    // between the gate slot and the amp slots; the bass cut after the amp EQ.
    void cacheDynamicsStagePointers (const ParameterLookup& raw);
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

    // Chorus, phaser, delay and reverb (ChainEngineBackStages.cpp).
    void cacheBackStagePointers (const ParameterLookup& raw);
    void updateChorus() noexcept;
    void runChorusStage (Piece& piece) noexcept;
    void runPlacedEffects (Piece& piece, bool postCabinet) noexcept;
    void runMovingEffect (Piece& piece, PlaceMove& move, void (ChainEngine::*stage) (Piece&) noexcept) noexcept;
    void runPhaserStage (Piece& piece) noexcept;
    void runPhaser (float* const* channels, int numChannels, int numSamples) noexcept;
    void runDelayStage (Piece& piece) noexcept;
    void runReverbStage (Piece& piece) noexcept;

    // Cabinet and output stages (ChainEngineOutputStages.cpp).
    void cacheOutputStagePointers (const ParameterLookup& raw);
    void prepareLimiter();
    void prepareCabinet();
    bool cabinetAwaitsItsResponse (int n) noexcept;
    void runBassOutputCut (float* const* channels, int count, int n) noexcept;
    void runLimiterSlot (Piece& piece) noexcept;
    void runHostBypass (Piece& piece) noexcept;
    float outputBoostTarget() const noexcept;

    // The chain frame (ChainEngine.cpp), audio thread. Host blocks of a bass product:
    // narrower buffers are up-mixed to the prepared width; a block without channels still
    // advances the time-dependent blocks.
    void processUpMixed (juce::AudioBuffer<float>& buffer, const HostBlock& host);
    void processWithoutChannels (int n, const HostBlock& host) noexcept;
    void processChain (juce::AudioBuffer<float>& buffer, const HostBlock& host);
    bool stationStartsActive (Station s) const noexcept;
    void runSanitizer() noexcept;
    void zeroOutputOnlyChannels (juce::AudioBuffer<float>& buffer, const HostBlock& host) const noexcept;
    void runInputStage (juce::AudioBuffer<float>& buffer, const HostBlock& host) noexcept;
    void runDemoLoop (juce::AudioBuffer<float>& buffer) noexcept;
    void runTunerIntake (const juce::AudioBuffer<float>& buffer) noexcept;
    void measureInput (const juce::AudioBuffer<float>& buffer, const ChannelWidths& widths) noexcept;
    float inputTrimTarget() const noexcept;
    void publishLoad (const std::array<double, DspReport::slotCount>& nanos, int samples, double rate,
                      double hostSeconds) noexcept;
    // Once per piece: whether the displays are fed, restarting them when watching has just
    // begun.
    bool feedDisplays (bool watched) noexcept;
};
} // namespace tonewell
