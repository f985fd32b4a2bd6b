#pragma once

#include "au/BlockCache.h"
#include "au/vst3/ConnectionForward.h"
#include "au/vst3/UnitInfoForward.h"
#include "au/vst3/Vst3Sdk.h"

#include <array>
#include <atomic>

namespace juce
{
class AudioProcessor;
}

namespace tonewell::au::vst3
{
// One VST3 component of the plug-in: JUCE's component inside, every call handed to it.
// Two things are ours. A block longer than the one the host set up for (which JUCE's
// wrapper would copy past its buffers) is handed on in pieces of the set-up length, with
// the block's parameter changes in the first piece, its events each in its own piece and
// the host's output lists in the last. And each process call runs with a cache of small
// heap blocks in use (BlockCache), which serves the copy JUCE's wrapper makes of its
// channel mapping in every block.
//
// Threads: process() on the audio thread; everything else on the host's set-up threads,
// as the VST3 rules have it.
class ComponentShell final : public Steinberg::Vst::IComponent,
                             public Steinberg::Vst::IAudioProcessor,
                             public ConnectionForward,
                             public UnitInfoForward,
                             public Steinberg::Vst::IProcessContextRequirements
{
public:
    // Takes over the caller's reference to JUCE's component; null when that is not one.
    // `processor`: the one JUCE's component made, whose chain latency the host is given.
    static ComponentShell* wrap (Steinberg::FUnknown* juceComponent, const juce::AudioProcessor* processor);

    // The longest piece JUCE's wrapper gets before the host sets up processing, as JUCE
    // prepares itself then; and the one it gets set up for when a host announces none.
    static constexpr Steinberg::int32 defaultMaxBlock = 1024;
    // The most buses and channels a split block can carry; a longer block with more is
    // answered with silence.
    static constexpr size_t maxBuses = 8;
    static constexpr size_t maxChannels = 64;

    // FUnknown
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    // IPluginBase
    Steinberg::tresult PLUGIN_API initialize (Steinberg::FUnknown* context) override;
    Steinberg::tresult PLUGIN_API terminate() override;

    // IComponent
    Steinberg::tresult PLUGIN_API getControllerClassId (Steinberg::TUID classId) override;
    Steinberg::tresult PLUGIN_API setIoMode (Steinberg::Vst::IoMode mode) override;
    Steinberg::int32 PLUGIN_API getBusCount (Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir) override;
    Steinberg::tresult PLUGIN_API getBusInfo (Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir, Steinberg::int32 index,
                                              Steinberg::Vst::BusInfo& bus) override;
    Steinberg::tresult PLUGIN_API getRoutingInfo (Steinberg::Vst::RoutingInfo& in, Steinberg::Vst::RoutingInfo& out) override;
    Steinberg::tresult PLUGIN_API activateBus (Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir, Steinberg::int32 index,
                                               Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API setActive (Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API setState (Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API getState (Steinberg::IBStream* state) override;

    // IAudioProcessor
    Steinberg::tresult PLUGIN_API setBusArrangements (Steinberg::Vst::SpeakerArrangement* inputs, Steinberg::int32 numIns,
                                                      Steinberg::Vst::SpeakerArrangement* outputs, Steinberg::int32 numOuts) override;
    Steinberg::tresult PLUGIN_API getBusArrangement (Steinberg::Vst::BusDirection dir, Steinberg::int32 index,
                                                     Steinberg::Vst::SpeakerArrangement& arrangement) override;
    Steinberg::tresult PLUGIN_API canProcessSampleSize (Steinberg::int32 symbolicSampleSize) override;
    Steinberg::uint32 PLUGIN_API getLatencySamples() override;
    Steinberg::tresult PLUGIN_API setupProcessing (Steinberg::Vst::ProcessSetup& setup) override;
    Steinberg::tresult PLUGIN_API setProcessing (Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API process (Steinberg::Vst::ProcessData& data) override;
    Steinberg::uint32 PLUGIN_API getTailSamples() override;

    // IProcessContextRequirements
    Steinberg::uint32 PLUGIN_API getProcessContextRequirements() override;

private:
    ComponentShell (Steinberg::Vst::IComponent* component, Steinberg::Vst::IAudioProcessor* audio, Steinberg::Vst::IConnectionPoint* connection,
                    Steinberg::Vst::IUnitInfo* units, Steinberg::Vst::IProcessContextRequirements* requirements,
                    const juce::AudioProcessor* processor);
    ~ComponentShell();

    Steinberg::tresult processInPieces (Steinberg::Vst::ProcessData& data, Steinberg::int32 limit);
    bool piecesFit (const Steinberg::Vst::ProcessData& data) const noexcept;
    Steinberg::Vst::AudioBusBuffers* shiftedBuses (Steinberg::Vst::AudioBusBuffers* buses, Steinberg::int32 count, Steinberg::int32 offset,
                                                   Steinberg::Vst::AudioBusBuffers* into, size_t& channelsUsed) noexcept;
    void clearOutputs (Steinberg::Vst::ProcessData& data) const noexcept;
    size_t sampleBytes() const noexcept;

    std::atomic<Steinberg::uint32> references { 1 };
    Steinberg::Vst::IComponent* const component;
    Steinberg::Vst::IAudioProcessor* const audio;
    Steinberg::Vst::IProcessContextRequirements* const requirements;
    const juce::AudioProcessor* const processor; // JUCE's component owns it and outlives us

    // Set on the set-up threads, read by process().
    std::atomic<Steinberg::int32> maxBlock { defaultMaxBlock };
    std::atomic<Steinberg::int32> sampleSize { Steinberg::Vst::kSample32 };

    BlockCache smallBlocks;

    // The pieces' bus records and channel pointers (audio thread only).
    std::array<Steinberg::Vst::AudioBusBuffers, maxBuses> pieceInputs {};
    std::array<Steinberg::Vst::AudioBusBuffers, maxBuses> pieceOutputs {};
    std::array<void*, maxChannels> pieceChannels {};
};
} // namespace tonewell::au::vst3
