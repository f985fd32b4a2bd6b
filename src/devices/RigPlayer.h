#pragma once

#include "cabinet/IrConvolver.h"
#include "devices/AlignDelayLine.h"
#include "devices/AlignmentTable.h"
#include "devices/BandSet.h"
#include "devices/CaptureSearch.h"
#include "devices/DeviceMatch.h"
#include "devices/NamStage.h"
#include "devices/PlayerCutFilters.h"
#include "devices/RigMatches.h"
#include "devices/RigRecords.h"
#include "devices/SlotScheduler.h"
#include "devices/ToneBank.h"
#include "devices/ToneCurves.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vardo::rigplayer
{
// Plays one capture rig in the amp stage: turns the rig's control values into the two
// captures that stages A and B must hold and the crossfade between them, loads their
// models off the audio thread, aligns them in time and phase, and runs the audio path
// with the rig's cut filters, tone sections, tone convolvers and clean blend.
//
// Threads: `process` runs on the audio thread; `prepareLoad` on any thread; everything
// else on the message thread (or while audio is stopped). The members the audio path
// reads are single atomic words or hand-over slots.
class RigPlayer
{
public:
    using Matches = RigMatches;
    using CapturePair = rigplayer::CapturePair;
    using Reader = std::function<std::vector<std::byte> (const std::string&)>;
    using SharedBytes = std::shared_ptr<const std::vector<std::byte>>;

    struct ModelFile
    {
        std::string name;
        SharedBytes bytes; // empty until read
    };

    struct LoadJob
    {
        int slot = 0;
        unsigned long long modelId = 0;
        std::string name;
        SharedBytes bytes;
        Reader reader;
        double rate = 48000.0;
        int maxBlock = 512;
        int channels = 2;
        unsigned long long generation = 0;
    };

    struct Loaded : LoadJob
    {
        SharedBytes modelBytes;
        bool readByReader = false;
        vardo::nam::NamStage::PreparedPtr prepared;
    };

    // A rig cut filter as the audio path designs it.
    struct CutSetting
    {
        std::atomic<double> hz { 0.0 };
        std::atomic<int> order { 0 };
        std::atomic<int> placement { 0 }; // 0 off, 1 before the device, 2 after it
    };

    // One tone bank's hand-over slot.
    struct BandSetSlot
    {
        BandSet set;
        std::atomic<bool> busy { false };
    };

    RigPlayer();
    ~RigPlayer();
    RigPlayer (const RigPlayer&) = delete;
    RigPlayer& operator= (const RigPlayer&) = delete;

    //==============================================================================
    // Control side.
    void clear();
    bool setControlValue (const std::string& name, double value);
    bool setControlLabel (const std::string& name, const std::string& text);
    void update();
    std::vector<Section> effectiveSections() const;
    static const Capture* chooseCapture (const CaptureSet& set, std::map<std::string, std::string>& values,
                                         const std::string& name, const std::string& text);
    bool hasNativeTone() const;
    void setupCutFilters();
    static CapturePair findCapturePair (const CaptureSet& set, const std::map<std::string, std::string>& values,
                                        const std::string& sweepName, double position, double pickCenter,
                                        double pickSmoothing, double overrunDbPerStep);
    // Fills the model file list and each capture's file index from the loaded rig.
    void collectModelFiles();
    // Re-applies a tone section whose value changed (tone bands and curves build on it).
    void rebuildSection (const Section& section);
    // Hands a tone bank's coefficient set to the audio path through a free slot.
    void handOverBandSet (int bank, const BandSet& set);
    // Tone sections: band banks, the placed curve filters and the parallel tone path.
    void rebuildBands (int bank);
    void rebuildPlacedEq (int bank);
    void rebuildTone();
    // The whole tone design in its order, after a rig was loaded or the player prepared.
    void rebuildToneSections();

    //==============================================================================
    // Model loading.
    std::optional<LoadJob> nextLoadJob();
    static Loaded prepareLoad (LoadJob job);
    void installLoaded (Loaded loaded);
    void activateStage (int slot, vardo::nam::NamStage* stage, unsigned long long modelId);

    //==============================================================================
    // Delays and alignment.
    int delayOfModel (unsigned long long modelId, const vardo::nam::NamStage& stage) const;
    static double relativeLag (const Matches& matches, const std::string& name,
                               const std::function<double (const std::string&)>& rateOf, double hostRate);
    void publishAlignment();
    // Takes a new match record over, carrying the lag offset across when it can.
    void adoptMatches (const Matches& m, bool checkLoadKey);
    // Sends each stage the delay of the model it plays (one 64-bit word per stage).
    void writeSlotDelays();
    void updateRate();
    // Frees replaced alignment tables the audio path can no longer be reading.
    void freeRetiredAlignments();
    // The rate of a model file by name (48000 when unknown).
    double rateOfFile (const std::string& name) const;

    //==============================================================================
    // Audio side.
    // Audio stopped: sizes the stages, buffers, filters and the clean blend.
    void prepare (double rate, int maxBlock, int channelCount);
    void resetAudio();
    void process (float* const* channelData, int numChannels, int numSamples) noexcept;
    void runSections (int placement, float** channelData, int numChannels, int numSamples) noexcept;
    void runGlidingSections (int bank, float** channelData, int numSamples) noexcept;

    //==============================================================================
    // Control state.
    std::vector<ModelFile> modelFiles;
    unsigned long long loadCounter = 0;
    bool jobInFlight = false;
    std::vector<int> captureFiles;
    Rig rig;
    Reader reader;
    bool rigLoaded = false;
    std::map<std::string, std::string> controlValues;
    std::string sweepName;
    int sweepSteps = 0;
    double sweepPosition = 0.0;
    std::map<std::string, std::string> sectionValues;
    std::map<std::string, std::string> blendValues;
    CapturePair pair;
    int slotCapture[2] = { -1, -1 };
    double slotMix = 0.0;
    double slotPosition[2] = { 0.0, 0.0 };
    double slotInputDb[2] = { 0.0, 0.0 };
    double pickCenter = 0.5;
    double pickSmoothing = 1.0;
    double overrunDbPerStep = 0.05;
    Matches matches;
    unsigned long long filesRead = 0;

    double hostRate = 48000.0;
    int chunkSize = 512;
    int channels = 2;
    bool prepared = false;

    vardo::nam::NamStage heldStages[2];
    std::atomic<vardo::nam::NamStage*> stageA { &heldStages[0] };
    std::atomic<vardo::nam::NamStage*> stageB { &heldStages[1] };

    // Read by the audio path.
    std::atomic<unsigned long long> slotModel[2] = { { 0 }, { 0 } };
    std::atomic<float> stageMix { 0.0f };
    std::atomic<unsigned long long> pendingRequest { 0 }; // model id x 2 + slot
    // The switch request of a freshly installed stage.
    std::atomic<bool> switchReady { false };
    std::atomic<int> switchSlot { 0 };
    std::atomic<unsigned long long> switchModel { 0 };
    std::atomic<long long> switchWarmup { 0 };
    std::atomic<int> switchDelay { 0 };
    // Odd while activateStage writes the request, so the audio path never takes a mix of two.
    std::atomic<unsigned> switchSequence { 0 };
    std::atomic<int> stageResetRequest { 0 };
    std::atomic<unsigned long long> slotDelay[2] = { { 0 }, { 0 } }; // model id << 32 | delay
    std::atomic<float> inputGain { 1.0f };
    std::atomic<float> outputGain { 1.0f };
    CutSetting highCut;
    CutSetting lowCut;
    std::atomic<int> cutVersion { 0 };
    std::atomic<float> offsetGain { 1.0f };
    std::atomic<float> slotGain[2] = { { 1.0f }, { 1.0f } };
    std::atomic<float> parallelGains[2] = { { 0.0f }, { 1.0f } }; // parallel (clean) path, device path

    // Alignment.
    double previousRate = 0.0;
    std::vector<double> fileRates;
    int lagShift = 0;
    // What the player adopted last, so a new record can keep the lag anchor.
    std::string loadKey;
    std::string matchedLoadKey;
    std::string matchedReference;
    double matchedLagRate = 0.0;
    std::map<std::string, int> matchedLags;
    std::unique_ptr<AlignmentTable> alignment;
    std::atomic<AlignmentTable*> alignmentLive { nullptr };
    std::vector<std::pair<std::unique_ptr<AlignmentTable>, std::uint64_t>> retiredAlignments;
    static constexpr int maxAlignDelay = 2048;

    // Tone banks (0 before the device, 1 after it) and their hand-over.
    BandSetSlot bandSetSlots[2][4];
    std::atomic<int> pendingBank[2] = { { -1 }, { -1 } };
    // Three tone convolvers: placed filter before the device, after it, parallel path.
    std::array<tonewell::IrConvolver, 3> toneConvolvers;
    std::atomic<bool> placedFirOff[2] = { { true }, { true } };
    const std::vector<double> playerGrid = makePlayerGrid();
    std::vector<BandCoefficients> designedBands[2];
    int droppedBands = 0;
    std::vector<double> placedCurves[2];
    std::vector<float> placedFirs[2];
    std::vector<float> parallelFir;
    std::atomic<bool> parallelOn { false };
    std::atomic<bool> parallelFirOff { true };

    // Clean blend.
    tonewell::dsp::DeviceMatch clean;

    //==============================================================================
    // Audio path state (audio thread only, sized at prepare).
    std::atomic<std::uint64_t> audioBlocks { 0 };
    std::atomic<bool> resetRequest { false };
    std::atomic<bool> levelComp { false };
    int lastChannels = 0;
    int delayApplied[2] = { 0, 0 };
    SlotScheduler slots;
    AlignDelayLine alignDelay[2];
    int fade10ms = 480;
    std::atomic<long long> silentSamples { 0 };
    static constexpr long long maxSilentSamples = (1LL << 61) - 1;

    PlayerCutFilters cutFilters;
    ToneBank toneBanks[2];

    // Panel counters.
    struct PanelCounters
    {
        std::atomic<int> warming { 0 };
        std::atomic<int> positionJumps { 0 };
        std::atomic<float> largestJump { 0.0f };
        std::atomic<int> released[2] = { { 0 }, { 0 } };
        std::atomic<int> produced[2] = { { 0 }, { 0 } };
        std::atomic<int> bothProduced { 0 };
        std::atomic<float> position { 0.0f };
        std::atomic<bool> gateOpen { false };
        std::atomic<unsigned long long> slotIds[2] = { { 0 }, { 0 } };
        std::atomic<bool> releasedFlags[2] = { { false }, { false } };
    };
    PanelCounters panel;

    // Channel 0 input and output pairs for the device panel.
    struct PictureCapture
    {
        int size = 0;
        std::vector<float> inputRing;
        std::vector<float> outputRing;
        std::vector<float> inputCopy;
        std::uint64_t total = 0;
        std::atomic<std::uint64_t> start { 0 };
        std::atomic<std::uint64_t> end { 0 };
    };
    PictureCapture picture;

private:
    struct Smoothed
    {
        float value = 1.0f;
        // Moves towards the target for a piece of n samples; returns the old value.
        float step (float target, int n, double rate) noexcept;
    };

    void resetControlState();
    void recomputeParallelGains();
    std::pair<double, double> blendGains (const Blend& blend, const std::string& valueText) const;
    unsigned long long modelIdOfSlotCapture (int slot) const;
    long long warmupOf (const vardo::nam::NamStage& stage) const;
    const Section* findSection (const std::string& name) const;
    const Blend* findBlend (const std::string& name) const;

    void processPiece (float* const* host, int numChannels, int offset, int n) noexcept;
    bool takeSwitchRequest() noexcept;
    void applyDelayMessages (double oldPosition, double newPosition) noexcept;
    void releaseSlotLines (int slot) noexcept;
    void runToneConvolver (int index, float* const* buffers, int n) noexcept;
    void applyGain (Smoothed& gain, float target, float* const* buffers, int numChannels, int n) noexcept;
    void runCleanRing (float* const* work, int n) noexcept;

    // Work buffers.
    std::vector<std::vector<float>> scratch;
    std::vector<std::vector<float>> stageBBuffers;
    std::vector<std::vector<float>> cleanBuffers;
    std::vector<std::vector<float>> cleanRing;
    int cleanRingPosition = 0;
    int cleanRingLength = 1;

    Smoothed inputSmooth, outputSmooth, offsetSmooth, slotSmooth[2], parallelSmooth[2];
    int cutVersionDone = -1;
    bool cutForce = true;
};
} // namespace vardo::rigplayer
