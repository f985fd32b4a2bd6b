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

#include "ToleratedHostAssertion.h"

namespace hosted
{
struct PluginBuild
{
    const char* name;
    const char* vst3BinaryDir;
    const char* lv2Bundle;
    const char* lv2Uri;
};

// Test listings show the product, not the record's bytes.
inline void PrintTo (const PluginBuild& build, std::ostream* out)
{
    *out << build.name;
}

inline const PluginBuild pluginBuilds[] = {
#include "PluginTable.inc"
};

inline std::unique_ptr<juce::AudioPluginInstance> instantiate (juce::AudioPluginFormat& format, const juce::String& identifier)
{
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, identifier);
    if (types.isEmpty())
        return nullptr;

    juce::String error;
    auto instance = format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
    EXPECT_TRUE (error.isEmpty()) << error;
    return instance;
}

// A switch by its name ("Reverb" names both the reverb's switch and its type).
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

// The VST3 bundle of a build: its binary sits two folders below.
inline juce::String vst3Bundle (const PluginBuild& build)
{
    return juce::File (build.vst3BinaryDir).getParentDirectory().getParentDirectory().getFullPathName();
}

// Both formats a host on this platform loads, and a new instance of a build in one of
// them. The formats outlive the instances they make.
struct Formats
{
    juce::VST3PluginFormat vst3;
    juce::LV2PluginFormat lv2;

    std::unique_ptr<juce::AudioPluginInstance> load (const PluginBuild& build, bool asLv2)
    {
        if (! asLv2)
            return instantiate (vst3, vst3Bundle (build));
        lv2.searchPathsForPlugins (juce::FileSearchPath (juce::File (build.lv2Bundle).getParentDirectory().getFullPathName()), false, false);
        return instantiate (lv2, build.lv2Uri);
    }
};
} // namespace hosted
