#pragma once

#include "au/BlockCache.h"
#include "au/lv2/NotifyFilter.h"
#include "au/lv2/ParameterPorts.h"

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace tonewell
{
class AmpProcessor;
}

namespace tonewell::au::lv2
{
// One LV2 instance of the plug-in: JUCE's wrapper instance inside, and the parameter
// ports around it. Every call the host makes goes to JUCE's instance, except the
// connection of a parameter port; port values reach the parameters with each block, on
// activation and before a state save, so a change the host made before any block or
// while the plug-in was inactive is in the saved state, and a value the host gives a port
// after restoring a state stays once that state has been applied. JUCE's notifications
// pass through a filter on their way out. JUCE's wrapper sizes its audio buffer anew
// whenever a block is longer than the one before; inside a block those allocations come
// from blocks the shell keeps (BlockCache). A careless host's block longer than it
// announced goes to JUCE in pieces of the announced length, each with its own events.
class PluginShell final
{
public:
    // JUCE's instance and its processor; null when JUCE's wrapper refuses the host.
    static PluginShell* create (const LV2_Descriptor& juceDescriptor, double sampleRate, const char* bundlePath,
                                const LV2_Feature* const* features);
    ~PluginShell();

    void connect (std::uint32_t port, void* data);
    void activate();                   // host's instantiation thread
    void run (std::uint32_t frames);   // audio thread
    void deactivate();

    LV2_State_Status save (LV2_State_Store_Function store, LV2_State_Handle handle, std::uint32_t flags,
                           const LV2_Feature* const* features);
    LV2_State_Status restore (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle, std::uint32_t flags,
                              const LV2_Feature* const* features);

    // What the editor of this instance needs: JUCE's instance (handed to JUCE's UI as the
    // instance it accesses) and the ports it reports the user's changes to.
    LV2_Handle juceInstance() const noexcept { return inner; }
    const ParameterPorts& parameterPorts() const noexcept { return ports; }

private:
    PluginShell (const LV2_Descriptor& juceDescriptor, LV2_Handle juceInstance, juce::AudioProcessor& processor,
                 const LV2_URID_Map& map, std::int64_t announcedMaxBlock);

    void runInPieces (std::uint32_t frames);
    // The host's input events in [offset, offset + frames), moved to start at 0. Audio thread.
    const LV2_Atom_Sequence* eventsOfPiece (std::int64_t offset, std::int64_t frames) noexcept;
    const LV2_State_Interface* juceState() const;

    const LV2_Descriptor& descriptor;
    const LV2_Handle inner;
    tonewell::AmpProcessor* const ampProcessor; // null for a processor of another kind
    ParameterPorts ports;
    const std::uint32_t notifyPort;
    NotifyFilter notify;
    // Set by a restore; cleared by the first block after the processor has applied it.
    std::atomic<bool> restoreOwed { false };
    BlockCache juceBuffers;

    // What a block longer than announced is cut with: the announced length (0: never cut),
    // the host's audio and event buffers, and room for one piece's events.
    static constexpr std::uint32_t maxAudioPorts = 16;
    const std::int64_t pieceLength;
    const std::uint32_t audioPorts, eventPort;
    std::array<float*, maxAudioPorts> hostAudio {};
    const LV2_Atom_Sequence* hostEvents = nullptr;
    alignas (8) std::array<std::uint8_t, 8192> pieceEvents {};

    // The host's latency port: after JUCE's run has written its own field there, the
    // chain's latency goes in, the one the next block runs with (JUCE's field may still wait
    // for the message thread's report).
    const std::uint32_t latencyPort;
    float* hostLatency = nullptr;
    void writeLatency() noexcept;
};
} // namespace tonewell::au::lv2
