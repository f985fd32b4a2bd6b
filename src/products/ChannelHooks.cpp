/*
 * Carries a product's channel table into the processor's parameter setup. One function turns the
 * channel names into the choices of a host parameter, and the other copies the default channel's
 * effect values into the shared layout defaults.
 */
#include "products/ChannelHooks.h"

namespace tonewell::channels
{
namespace
{
// Channel names are stored as bytes; 0x80 to 0xFF are Latin-1 characters.
juce::String latin1 (const char* text)
{
    juce::String result;
    // The cast to unsigned char matters where char is signed: byte 0xE9 must become character 233,
    // not a negative number. A null name gives an empty string.
    for (const char* p = text; p != nullptr && *p != 0; ++p)
        result += juce::String::charToString (static_cast<juce::juce_wchar> (static_cast<unsigned char> (*p)));
    return result;
}
} // namespace

void addChannelParameter (juce::AudioProcessorValueTreeState::ParameterLayout& layout, const Channels& channels)
{
    juce::StringArray names;
    for (const auto& entry : channels.entries)
        names.add (latin1 (entry.name));

    // Choices keep the order of the table, so a choice's index is also its channel number.
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { channels.channelParameterId, 1 }, "Channel", names,
                                                              channels.defaultChannel));
}

void applyDefaults (const Channels& channels, params::LayoutDefaults& defaults)
{
    // clamp returns 0 for an empty table, which would index past its end below.
    if (channels.entries.empty())
        return;

    const auto& entry = channels.entries[(size_t) channels.clamp (channels.defaultChannel)];
    defaults.preferredDeviceId = entry.capture;
    defaults.reverbType = entry.reverbType;
    defaults.delayMix = entry.delayMix;
    // An unset optional leaves the value already in the defaults untouched.
    if (entry.reverbMix.has_value())
        defaults.reverbMix = *entry.reverbMix;
    if (channels.boostLevelDefault.has_value())
        defaults.outBoost = *channels.boostLevelDefault;

    // A channel that always shows the compressor starts with it in the strip.
    for (const auto& fixed : channels.fixedParameters)
        if (fixed.id == "comp_present")
            defaults.compPresent = fixed.value > 0.5f;
}
} // namespace tonewell::channels
