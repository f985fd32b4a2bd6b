#include "au/lv2/PluginShell.h"

#include "au/lv2/HeapWraps.h"
#include "au/lv2/ProcessorHandOver.h"
#include "processor/AmpProcessor.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>

#include <cstring>

namespace
{
// The longest block the host announces in its options (JUCE's wrapper refuses a host
// without one); 0 when it is not there.
std::int64_t announcedMaxBlock (const LV2_Feature* const* features, const LV2_URID_Map& map)
{
    const LV2_Options_Option* options = nullptr;
    for (auto* feature = features; feature != nullptr && *feature != nullptr; ++feature)
        if (std::strcmp ((*feature)->URI, LV2_OPTIONS__options) == 0)
            options = static_cast<const LV2_Options_Option*> ((*feature)->data);
    const auto key = map.map (map.handle, LV2_BUF_SIZE__maxBlockLength);
    const auto intType = map.map (map.handle, LV2_ATOM__Int), longType = map.map (map.handle, LV2_ATOM__Long);
    for (auto* option = options; option != nullptr && option->key != 0; ++option)
        if (option->key == key && option->value != nullptr)
        {
            if (option->type == intType && option->size == sizeof (std::int32_t))
                return *static_cast<const std::int32_t*> (option->value);
            if (option->type == longType && option->size == sizeof (std::int64_t))
                return *static_cast<const std::int64_t*> (option->value);
        }
    return 0;
}

// What JUCE's wrapper asks the heap for when it sizes its buffer for `channels` channels of
// `samples` samples (its channel list, the samples in steps of four, and its alignment),
// with room to spare.
std::size_t bufferBytes (int channels, std::int64_t samples)
{
    const auto list = ((sizeof (float*) * (size_t) (channels + 1)) + 15) & ~(size_t) 15;
    return list + (((size_t) samples + 3) & ~(size_t) 3) * (size_t) channels * sizeof (float) + 64;
}
} // namespace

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
    const auto channels = juce::jmax (processor->getTotalNumInputChannels(), processor->getTotalNumOutputChannels());
    return new PluginShell (juceDescriptor, juceInstance, *processor, *map, bufferBytes (channels, announcedMaxBlock (features, *map)));
}

PluginShell::PluginShell (const LV2_Descriptor& juceDescriptor, LV2_Handle juceInstance, juce::AudioProcessor& processor,
                          const LV2_URID_Map& map, std::size_t juceBufferBytes)
    : descriptor (juceDescriptor),
      inner (juceInstance),
      ampProcessor (dynamic_cast<const tonewell::AmpProcessor*> (&processor)),
      ports (processor),
      // JUCE's ports after the audio ones: atom in, atom out, latency, free-wheeling, enabled.
      notifyPort (ParameterPorts::firstPortIndex (processor) - 4),
      notify (map),
      juceBuffers (juceBufferBytes, 2, heapMalloc, heapFree)
{
    juceBuffers.fill();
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
    juceBuffers.fill();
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
    {
        const BlockCache::InUse buffersInUse (juceBuffers);
        descriptor.run (inner, frames);
    }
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
