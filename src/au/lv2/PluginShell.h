#pragma once

#include "au/BlockCache.h"
#include "au/lv2/NotifyFilter.h"
#include "au/lv2/ParameterPorts.h"

#include <lv2/core/lv2.h>
#include <lv2/state/state.h>

#include <atomic>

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
// from blocks the shell keeps (BlockCache).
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
                 const LV2_URID_Map& map, std::size_t juceBufferBytes);
    const LV2_State_Interface* juceState() const;

    const LV2_Descriptor& descriptor;
    const LV2_Handle inner;
    const tonewell::AmpProcessor* const ampProcessor; // null for a processor of another kind
    ParameterPorts ports;
    const std::uint32_t notifyPort;
    NotifyFilter notify;
    // Set by a restore; cleared by the first block after the processor has applied it.
    std::atomic<bool> restoreOwed { false };
    BlockCache juceBuffers;
};
} // namespace tonewell::au::lv2
