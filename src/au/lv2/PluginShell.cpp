#include "au/lv2/PluginShell.h"

#include "au/lv2/ProcessorHandOver.h"
#include "processor/AmpProcessor.h"

#include <cstring>

namespace tonewell::au::lv2
{
PluginShell* PluginShell::create (const LV2_Descriptor& juceDescriptor, double sampleRate, const char* bundlePath,
                                  const LV2_Feature* const* features)
{
    const LV2_URID_Map* map = nullptr;
    for (auto* feature = features; feature != nullptr && *feature != nullptr; ++feature)
        if (std::strcmp ((*feature)->URI, LV2_URID__map) == 0)
            map = static_cast<const LV2_URID_Map*> ((*feature)->data);
    if (map == nullptr)
        return nullptr;

    ProcessorHandOver::take();
    auto* juceInstance = juceDescriptor.instantiate (&juceDescriptor, sampleRate, bundlePath, features);
    auto* processor = ProcessorHandOver::take();
    if (juceInstance == nullptr)
        return nullptr;
    if (processor == nullptr)
    {
        juceDescriptor.cleanup (juceInstance);
        return nullptr;
    }
    return new PluginShell (juceDescriptor, juceInstance, *processor, *map);
}

PluginShell::PluginShell (const LV2_Descriptor& juceDescriptor, LV2_Handle juceInstance, juce::AudioProcessor& processor,
                          const LV2_URID_Map& map)
    : descriptor (juceDescriptor),
      inner (juceInstance),
      ampProcessor (dynamic_cast<const tonewell::AmpProcessor*> (&processor)),
      ports (processor),
      // JUCE's ports after the audio ones: atom in, atom out, latency, free-wheeling, enabled.
      notifyPort (ParameterPorts::firstPortIndex (processor) - 4),
      notify (map)
{
}

PluginShell::~PluginShell()
{
    descriptor.cleanup (inner);
}

void PluginShell::connect (std::uint32_t port, void* data)
{
    if (ports.connect (port, data))
        return;
    if (port == notifyPort)
    {
        notify.connectHost (data);
        data = notify.juceBuffer();
    }
    descriptor.connect_port (inner, port, data);
}

void PluginShell::activate()
{
    ports.applyHostChanges();
    if (descriptor.activate != nullptr)
        descriptor.activate (inner);
}

void PluginShell::run (std::uint32_t frames)
{
    ports.applyHostChanges();
    if (restoreOwed.load (std::memory_order_relaxed) && ! ampProcessor->restoreOnItsWay())
    {
        ports.reapplyMovedSinceRestore();
        restoreOwed.store (false, std::memory_order_relaxed);
    }
    notify.prepare();
    descriptor.run (inner, frames);
    notify.forward();
}

void PluginShell::deactivate()
{
    if (descriptor.deactivate != nullptr)
        descriptor.deactivate (inner);
}

const LV2_State_Interface* PluginShell::juceState() const
{
    return descriptor.extension_data != nullptr ? static_cast<const LV2_State_Interface*> (descriptor.extension_data (LV2_STATE__interface))
                                                : nullptr;
}

LV2_State_Status PluginShell::save (LV2_State_Store_Function store, LV2_State_Handle handle, std::uint32_t flags,
                                    const LV2_Feature* const* features)
{
    const auto* state = juceState();
    if (state == nullptr)
        return LV2_STATE_ERR_UNKNOWN;
    // The host may save while no block runs (before the first, or inactive): the values
    // it set since are taken in first. It may also save beside a running block.
    ports.applyHostChanges();
    return state->save (inner, store, handle, flags, features);
}

LV2_State_Status PluginShell::restore (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle, std::uint32_t flags,
                                       const LV2_Feature* const* features)
{
    const auto* state = juceState();
    if (state == nullptr)
        return LV2_STATE_ERR_UNKNOWN;
    const auto status = state->restore (inner, retrieve, handle, flags, features);
    if (status == LV2_STATE_SUCCESS)
    {
        ports.adoptAfterRestore();
        restoreOwed.store (ampProcessor != nullptr, std::memory_order_relaxed);
    }
    return status;
}
} // namespace tonewell::au::lv2
