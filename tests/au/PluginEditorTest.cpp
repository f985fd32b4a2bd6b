// The plug-in editors inside a host: JUCE's own plug-in hosting loads the LV2 and VST3 builds
// of the rig product, opens the plug-in's editor on screen (Xvfb) and plays audio through
// the plug-in while the editor's timers run.
#include "HostedEditor.h"
#include "PluginLoading.h"
#include "ToleratedHostAssertion.h"
#include "CheckoutPaths.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <memory>

namespace
{
using hosted::instantiate;
using hosted::PluginBuild;

const PluginBuild pluginBuilds[] = {
#include "PluginTable.inc"
};

// The rig product's row ("Twel" is the bundle's first product).
const PluginBuild& rigBuild()
{
    return pluginBuilds[0];
}


// Opens the editor on screen, plays a second of audio with it open and its timers running,
// and closes it again.
void openEditorAndPlay (juce::AudioPluginInstance& plugin)
{
    ASSERT_TRUE (plugin.hasEditor());
    // The cabinet has no response loaded here and would be silent: take it out of the path.
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (64) == "Cabinet" && parameter->getNumSteps() == 2)
            parameter->setValueNotifyingHost (0.0f);
    plugin.setPlayConfigDetails (2, 2, 48000.0, 512);
    plugin.prepareToPlay (48000.0, 512);

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    // The rig editor opens at its design size or smaller: 540 design pixels high, at
    // least 884 wide per 540 high and at most 2.2 times as wide as high.
    EXPECT_GT (editor->getHeight(), 269);
    EXPECT_LE (editor->getHeight(), 540);
    const double aspect = editor->getWidth() / static_cast<double> (editor->getHeight());
    EXPECT_GE (aspect, 884.0 / 540.0 - 0.01) << editor->getWidth() << "x" << editor->getHeight();
    EXPECT_LE (aspect, 1482.0 / 540.0 + 0.01);

    editor->addToDesktop (0);
    editor->setVisible (true);
    juce::MidiBuffer midi;
    double energy = 0.0;
    for (int block = 0; block < 94; ++block)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (ch, i, 0.2f * std::sin (2.0f * 3.14159265f * 440.0f * static_cast<float> (block * 512 + i) / 48000.0f));
        plugin.processBlock (buffer, midi);
        for (int i = 0; i < 512; ++i)
        {
            ASSERT_TRUE (std::isfinite (buffer.getSample (0, i)));
            energy += static_cast<double> (buffer.getSample (0, i)) * buffer.getSample (0, i);
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }
    EXPECT_GT (energy, 1.0) << "the plug-in keeps sounding with its editor open";

    hosted::closeHostedEditor (editor);
    plugin.releaseResources();
}
} // namespace

TEST (PluginEditor, Vst3RigShowsItsEditor)
{
    const hosted::ToleratedHostAssertion tolerated { "juce_VST3PluginFormat.cpp" };
    juce::VST3PluginFormat format;
    const auto bundle = juce::File (rigBuild().vst3BinaryDir).getParentDirectory().getParentDirectory();
    auto plugin = instantiate (format, bundle.getFullPathName());
    ASSERT_NE (plugin, nullptr) << "could not load " << bundle.getFullPathName();
    openEditorAndPlay (*plugin);
}

TEST (PluginEditor, Lv2RigShowsItsEditor)
{
    juce::LV2PluginFormat format;
    juce::FileSearchPath path (juce::File (rigBuild().lv2Bundle).getParentDirectory().getFullPathName());
    format.searchPathsForPlugins (path, false, false);
    auto plugin = instantiate (format, rigBuild().lv2Uri);
    ASSERT_NE (plugin, nullptr);
    openEditorAndPlay (*plugin);
}

// An amp whose art is not installed opens the screen that says so (720 x 420), in both
// formats, and plays on behind it.
TEST (PluginEditor, AmpsWithoutArtShowTheMissingDataScreen)
{
    const hosted::ToleratedHostAssertion tolerated { "juce_VST3PluginFormat.cpp" };
    juce::TemporaryFile emptyFactory ("factory");
    ASSERT_TRUE (emptyFactory.getFile().createDirectory());
    setenv ("TONEWELL_FACTORY_DIR", emptyFactory.getFile().getFullPathName().toRawUTF8(), 1);

    for (size_t i = 1; i < std::size (pluginBuilds); ++i)
    {
        const auto& build = pluginBuilds[i];
        juce::VST3PluginFormat vst3;
        const auto bundle = juce::File (build.vst3BinaryDir).getParentDirectory().getParentDirectory();
        juce::LV2PluginFormat lv2;
        lv2.searchPathsForPlugins (juce::FileSearchPath (juce::File (build.lv2Bundle).getParentDirectory().getFullPathName()), false, false);

        std::unique_ptr<juce::AudioPluginInstance> plugins[] = { instantiate (vst3, bundle.getFullPathName()),
                                                                   instantiate (lv2, build.lv2Uri) };
        for (auto& plugin : plugins)
        {
            ASSERT_NE (plugin, nullptr) << build.name;
            ASSERT_TRUE (plugin->hasEditor()) << build.name;
            plugin->setPlayConfigDetails (2, 2, 48000.0, 512);
            plugin->prepareToPlay (48000.0, 512);
            // No factory cabinet is installed here either: take the silent cabinet out, once
            // prepared (JUCE's LV2 host drops a control port value set before it prepares).
            for (auto* parameter : plugin->getParameters())
                if (parameter->getName (64) == "Cabinet" && parameter->getNumSteps() == 2)
                    parameter->setValueNotifyingHost (0.0f);
            std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
            ASSERT_NE (editor, nullptr) << build.name;
            EXPECT_EQ (editor->getWidth(), 720) << build.name;
            EXPECT_EQ (editor->getHeight(), 420) << build.name;

            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            // What the plug-in prepares in the background joins within a few blocks; on a busy
            // machine that can take a while, so it plays until it sounds, for up to six seconds
            // of audio at about real-time pace. The message loop is not turned here: messages the
            // plug-ins leave behind would be dispatched after their modules are unloaded.
            double energy = 0.0;
            for (int block = 0; block < 560 && energy <= 0.01; ++block)
            {
                juce::Thread::sleep (10);
                for (int ch = 0; ch < 2; ++ch)
                    for (int s = 0; s < 512; ++s)
                        buffer.setSample (ch, s, 0.2f * std::sin (2.0f * 3.14159265f * 220.0f * (float) (block * 512 + s) / 48000.0f));
                plugin->processBlock (buffer, midi);
                energy += buffer.getRMSLevel (0, 0, 512);
            }
            EXPECT_GT (energy, 0.01) << build.name << " (" << plugin->getPluginDescription().pluginFormatName << ") plays on behind the screen";
            hosted::closeHostedEditor (editor);
            plugin->releaseResources();
        }
    }
    unsetenv ("TONEWELL_FACTORY_DIR");
    emptyFactory.getFile().deleteRecursively();
}
