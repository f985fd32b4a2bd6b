// Loading a built plug-in the way a host does, through JUCE's own hosting: what every
// hosting test shares, whichever table of builds it reads.
#pragma once

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <ostream>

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
    juce::StringArray lv2FoldersRead;

    std::unique_ptr<juce::AudioPluginInstance> load (const PluginBuild& build, bool asLv2)
    {
        if (! asLv2)
            return instantiate (vst3, vst3Bundle (build));
        // Each folder is read once, as a host reads its plug-in folders at start: reading it
        // again reloads the bundle into the same world and frees the data of the plug-in its
        // living instances still read (lilv: "Reloading plugin").
        const auto folder = juce::File (build.lv2Bundle).getParentDirectory().getFullPathName();
        if (! lv2FoldersRead.contains (folder))
        {
            lv2.searchPathsForPlugins (juce::FileSearchPath (folder), false, false);
            lv2FoldersRead.add (folder);
        }
        return instantiate (lv2, build.lv2Uri);
    }
};
} // namespace hosted
