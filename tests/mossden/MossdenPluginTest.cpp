// The MossdenAmp plug-in in a host (JUCE's own hosting, on Xvfb): with its art installed the
// VST3 and LV2 builds open the cockpit, not the missing-data screen, and keep playing with
// it open and its sky moving.
#include "CheckoutPaths.h"
#include "MossdenFixture.h"

#include "HostedEditor.h"
#include "PluginLoading.h"
#include "ToleratedHostAssertion.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace
{
using hosted::instantiate;

struct Build
{
    const char* vst3BinaryDir;
    const char* lv2Bundle;
    const char* lv2Uri;
};
const Build build =
#include "MossdenPlugin.inc"
    ;

void openCockpitAndPlay (juce::AudioPluginInstance& plugin)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (64) == "Cabinet" && parameter->getNumSteps() == 2)
            parameter->setValueNotifyingHost (0.0f);
    plugin.setPlayConfigDetails (2, 2, 48000.0, 512);
    plugin.prepareToPlay (48000.0, 512);
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    // The cockpit keeps the stage's shape; the missing-data screen is 720 x 420.
    EXPECT_NE (editor->getWidth(), 720);

    EXPECT_NEAR (editor->getWidth() / (double) editor->getHeight(), 1672.0 / 941.0, 0.02);
    editor->addToDesktop (0);
    editor->setVisible (true);
    juce::MidiBuffer midi;
    double energy = 0;
    for (int block = 0; block < 94; ++block)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (ch, i, 0.2f * std::sin (2.0f * 3.14159265f * 440.0f * (float) (block * 512 + i) / 48000.0f));
        plugin.processBlock (buffer, midi);
        for (int i = 0; i < 512; ++i)
        {
            ASSERT_TRUE (std::isfinite (buffer.getSample (0, i)));
            energy += (double) buffer.getSample (0, i) * buffer.getSample (0, i);
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
    EXPECT_GT (energy, 1.0) << "the plug-in keeps sounding with its cockpit open";
    // Only the cockpit reads the developer's channel switch. The LV2 host reads the changed
    // channel back from the plug-in's ports; JUCE's VST3 host keeps the value it last set.
    // On a busy machine the value may take a few more of the host's turns to come back.
    if (plugin.getPluginDescription().pluginFormatName == "LV2")
    {
        const auto channelText = [&plugin] {
            for (auto* parameter : plugin.getParameters())
                if (parameter->getName (64) == "Channel")
                    return parameter->getCurrentValueAsText();
            return juce::String();
        };
        for (int block = 0; block < 500 && channelText() != "Crunch"; ++block)
        {
            juce::AudioBuffer<float> buffer (2, 512);
            buffer.clear();
            plugin.processBlock (buffer, midi);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        }
        EXPECT_EQ (channelText(), "Crunch");
    }
    hosted::closeHostedEditor (editor);
    plugin.releaseResources();
}
} // namespace

TEST (MossdenPlugin, Vst3AndLv2OpenTheCockpitAndPlay)
{
    tonewell::mossden::test::artFolder();
    setenv ("MOSSDEN_DETENT", "2", 1);
    const hosted::ToleratedHostAssertion tolerated { "juce_VST3PluginFormat.cpp" };
    juce::VST3PluginFormat vst3;
    const auto bundle = juce::File (build.vst3BinaryDir).getParentDirectory().getParentDirectory();
    auto viaVst3 = instantiate (vst3, bundle.getFullPathName());
    ASSERT_NE (viaVst3, nullptr) << bundle.getFullPathName();
    openCockpitAndPlay (*viaVst3);
    viaVst3.reset();

    juce::LV2PluginFormat lv2;
    lv2.searchPathsForPlugins (juce::FileSearchPath (juce::File (build.lv2Bundle).getParentDirectory().getFullPathName()), false, false);
    auto viaLv2 = instantiate (lv2, build.lv2Uri);
    ASSERT_NE (viaLv2, nullptr);
    openCockpitAndPlay (*viaLv2);
    unsetenv ("MOSSDEN_DETENT");
}
