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
#include "chain/Reverb.h"
#include "chain/StationMix.h"
#include "chain/StationTable.h"
#include "devices/CapturedBlock.h"
#include "processor/CabResponseWatch.h"
#include "processor/CapturedAmpDevice.h"
#include "processor/DisplayWatch.h"
#include "processor/RigAmpDevice.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace tonewell
{
// The chain a processor runs its blocks through, as data: the station switches, the stages
// in run order (input, gate, dynamics, amp and its EQ, effects, cabinet, output), the
// capture devices and the cabinet's convolver. The processor's stage steps (the
// AmpProcessor*Stages.cpp files and AmpProcessorAudio.cpp) run it; the feeds they write
// for editors are in EditorFeeds. Each entry says which thread touches it.
class ChainEngine
{
public:
    using StationMix = tonewell::StationMix;

    // One parameter the chain repairs when a host writes a non-finite value.
    struct SanitizedParam
    {
        std::atomic<float>* value = nullptr;
        float fallback = 0.0f;
        bool keepLast = false;
        float last = 0.0f;
    };

protected:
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
    dsp::DryRing dryRing;
    dsp::InputTrim inputTrim;
    dsp::LitWatch litWatch;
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
    // front stages continues from the first one's states (AmpProcessorFrontStages.cpp).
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
    int lastCabChoice = -1;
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
    // The chain's total latency: written with the capture control lock held, read by the
    // audio thread (JUCE's own latency field is only the host's report).
    std::atomic<int> chainLatency { 0 };
    float limiterCeilingApplied = 1e9f;
    StationMix hostBypassMix;
    float tunerMuteGain = 1.0f;

    core::CapturedBlock capturedBlock;
    // The selected pack's rig player takes the amp stage over once it holds a model of
    // that pack; a loose capture taken later hands the stage back.
    dsp::RigAmpDevice rigAmp { capturedAmp, capturedBlock, ampStandIn };
};
} // namespace tonewell
