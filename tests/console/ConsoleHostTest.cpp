// Every amp product's console inside a host: JUCE's plug-in hosting loads the VST3 and LV2
// builds with the build's face art installed, opens the editor on screen (Xvfb) at the
// console's first size and plays audio through the plug-in with the console's timers
// running, the host moving a parameter the console follows meanwhile.
#include "../au/ToleratedHostAssertion.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace
{
struct PluginBuild
{
    const char* name;
    const char* vst3BinaryDir;
    const char* lv2Bundle;
    const char* lv2Uri;
};

const PluginBuild pluginBuilds[] = {
#include "PluginTable.inc"
};

std::unique_ptr<juce::AudioPluginInstance> instantiate (juce::AudioPluginFormat& format, const juce::String& identifier)
{
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, identifier);
    if (types.isEmpty())
        return nullptr;
    juce::String error;
    return format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
}


juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (64) == name)
            return parameter;
    return nullptr;
}

void openConsoleAndPlay (juce::AudioPluginInstance& plugin, const juce::String& what)
{
    ASSERT_TRUE (plugin.hasEditor()) << what;
    // No factory cabinet is installed here: take the silent cabinet out of the path.
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (64) == "Cabinet" && parameter->getNumSteps() == 2)
            parameter->setValueNotifyingHost (0.0f);
    auto* highPass = parameterNamed (plugin, "Cab HPF");
    ASSERT_NE (highPass, nullptr) << what;
    plugin.setPlayConfigDetails (2, 2, 48000.0, 512);
    plugin.prepareToPlay (48000.0, 512);

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr) << what;
    // The console's first size (the missing-data screen is 720 x 420).
    EXPECT_EQ (editor->getWidth(), 1024) << what;
    EXPECT_EQ (editor->getHeight(), 576) << what;
    editor->addToDesktop (0);
    editor->setVisible (true);

    double energy = 0.0;
    for (int block = 0; block < 60; ++block)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (ch, i, 0.2f * std::sin (2.0f * 3.14159265f * 220.0f * (float) (block * 512 + i) / 48000.0f));
        juce::MidiBuffer midi;
        if (block % 10 == 0) // automation of a key the console shows
            highPass->setValueNotifyingHost (block % 20 == 0 ? 1.0f : 0.0f);
        plugin.processBlock (buffer, midi);
        for (int i = 0; i < 512; ++i)
        {
            ASSERT_TRUE (std::isfinite (buffer.getSample (0, i))) << what;
            energy += (double) buffer.getSample (0, i) * buffer.getSample (0, i);
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil (15);
    }
    EXPECT_GT (energy, 1.0) << what << " keeps sounding with its console open";

    editor->setVisible (false);
    editor.reset();
    plugin.releaseResources();
}
} // namespace

TEST (ConsoleHost, EveryAmpOpensItsConsoleInVst3AndLv2WithAudioRunning)
{
    const hosted::ToleratedHostAssertion tolerated { "juce_VST3PluginFormat.cpp" };
    setenv ("TONEWELL_FACTORY_DIR", TONEWELL_ART_FACTORY, 1);
    for (size_t i = 1; i < std::size (pluginBuilds); ++i)
    {
        const auto& build = pluginBuilds[i];
        juce::VST3PluginFormat vst3;
        const auto bundle = juce::File (build.vst3BinaryDir).getParentDirectory().getParentDirectory();
        auto viaVst3 = instantiate (vst3, bundle.getFullPathName());
        ASSERT_NE (viaVst3, nullptr) << build.name;
        openConsoleAndPlay (*viaVst3, juce::String (build.name) + " VST3");
        viaVst3.reset();

        juce::LV2PluginFormat lv2;
        lv2.searchPathsForPlugins (juce::FileSearchPath (juce::File (build.lv2Bundle).getParentDirectory().getFullPathName()), false, false);
        auto viaLv2 = instantiate (lv2, build.lv2Uri);
        ASSERT_NE (viaLv2, nullptr) << build.name;
        openConsoleAndPlay (*viaLv2, juce::String (build.name) + " LV2");
    }
    unsetenv ("TONEWELL_FACTORY_DIR");
}
