// What the hosting tests share: the table of built plug-ins, loading one the way a host
// does through JUCE's own hosting, and a few probes.
#pragma once

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <utility>

#include "PluginLoading.h"
#include "ToleratedHostAssertion.h"
#include "CheckoutPaths.h"

namespace hosted
{
inline const PluginBuild pluginBuilds[] = {
#include "PluginTable.inc"
};

// A switch by its name.
inline juce::AudioProcessorParameter* switchNamed (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (64) == name && parameter->getNumSteps() == 2)
            return parameter;
    return nullptr;
}

// Sines well above the chain's 50 Hz rumble cut, which then shifts them by a hair only.
inline float testSignal (int t)
{
    constexpr double pi = 3.14159265358979323846;
    return (float) (0.2 * std::sin (2.0 * pi * 4000.0 * t / 48000.0) + 0.15 * std::sin (2.0 * pi * 7000.0 * t / 48000.0 + 1.0)
                    + 0.1 * std::sin (2.0 * pi * 11000.0 * t / 48000.0 + 2.0));
}


// The values the plug-in itself stored, by parameter ID, from the text of its LV2 state
// property (JUCE's base64 of the plug-in's binary XML state).
inline std::map<juce::String, float> ownValuesInStateString (const juce::String& encoded)
{
    std::map<juce::String, float> values;
    juce::MemoryBlock blob;
    if (! blob.fromBase64Encoding (encoded))
        return values;
    const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
    const auto* live = xml != nullptr ? xml->getChildByName ("Live") : nullptr;
    const auto* state = live != nullptr ? live->getChildByName ("state") : nullptr;
    if (state == nullptr)
        return values;
    for (const auto* parameter : state->getChildWithTagNameIterator ("PARAM"))
        if (parameter->hasAttribute ("value"))
            values[parameter->getStringAttribute ("id")] = (float) parameter->getDoubleAttribute ("value");
    return values;
}

inline std::optional<float> ownValueInStateString (const juce::String& encoded, const juce::String& parameterId)
{
    const auto values = ownValuesInStateString (encoded);
    const auto it = values.find (parameterId);
    return it != values.end() ? std::optional<float> (it->second) : std::nullopt;
}

// The same from an LV2 state a host saved through JUCE's hosting: the plug-in's own bytes
// travel as a string beside the host's port values, which alone would show what the host
// holds, not what the plug-in does.
inline std::optional<float> pluginsOwnValue (const juce::MemoryBlock& lv2State, const juce::String& parameterId)
{
    const auto text = lv2State.toString();
    const auto start = text.indexOf (":StateString>");
    if (start < 0)
        return std::nullopt;
    return ownValueInStateString (text.substring (start).fromFirstOccurrenceOf ("\"", false, false).upToFirstOccurrenceOf ("\"", false, false),
                                  parameterId);
}

} // namespace hosted
