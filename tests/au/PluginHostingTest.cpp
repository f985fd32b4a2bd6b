// Loads the LV2 and VST3 builds of the plug-in from the build tree the way a host does,
// through JUCE's own hosting, and checks that audio passes unchanged.
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <random>

namespace
{
std::unique_ptr<juce::AudioPluginInstance> instantiate (juce::AudioPluginFormat& format, const juce::String& identifier)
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

void expectPassThrough (juce::AudioPluginInstance& plugin, int expectedBypasses)
{
    EXPECT_EQ (plugin.getName(), "Quarrybell Amps");

    plugin.setPlayConfigDetails (2, 2, 48000.0, 512);
    plugin.prepareToPlay (48000.0, 512);
    EXPECT_EQ (plugin.getLatencySamples(), 0);

    std::mt19937 rng (3);
    std::uniform_real_distribution<float> d (-0.5f, 0.5f);
    juce::MidiBuffer midi;
    for (int block = 0; block < 4; ++block)
    {
        juce::AudioBuffer<float> input (2, 512);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                input.setSample (ch, i, d (rng));

        juce::AudioBuffer<float> buffer (input);
        plugin.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                ASSERT_FLOAT_EQ (buffer.getSample (ch, i), input.getSample (ch, i)) << "block " << block << " ch " << ch;
    }

    // The host sees the processor's own bypass, not a second one made by the VST3 wrapper.
    // (JUCE's LV2 wrapper always adds its lv2:enabled port beside it.)
    juce::StringArray bypasses;
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (32).equalsIgnoreCase ("bypass"))
            bypasses.add (parameter->getName (32) + " #" + juce::String (parameter->getParameterIndex()));
    EXPECT_EQ (bypasses.size(), expectedBypasses) << bypasses.joinIntoString (", ") << " of " << plugin.getParameters().size();

    plugin.releaseResources();
}
} // namespace

TEST (PluginHosting, Vst3BuildLoadsAndPassesAudio)
{
    juce::VST3PluginFormat format;
    // The binary sits two folders below the bundle.
    const auto bundle = juce::File (TONEWELL_VST3_BINARY_DIR).getParentDirectory().getParentDirectory();
    auto plugin = instantiate (format, bundle.getFullPathName());
    ASSERT_NE (plugin, nullptr) << "could not load " << bundle.getFullPathName();
    expectPassThrough (*plugin, 1);
}

TEST (PluginHosting, Lv2BuildLoadsAndPassesAudio)
{
    juce::LV2PluginFormat format;
    juce::FileSearchPath path (juce::File (TONEWELL_LV2_BUNDLE).getParentDirectory().getFullPathName());
    const auto found = format.searchPathsForPlugins (path, false, false);
    ASSERT_TRUE (found.contains (TONEWELL_LV2_URI)) << found.joinIntoString (", ");

    auto plugin = instantiate (format, TONEWELL_LV2_URI);
    ASSERT_NE (plugin, nullptr);
    expectPassThrough (*plugin, 2);
}
