// MorrowgateAmp inside a host: JUCE's own plug-in hosting loads the VST3 and the LV2 build,
// opens the cabin console on screen (Xvfb) over the tests' cabin art and plays audio through
// the plug-in while the console's timers and light builds run; the audio calls allocate
// nothing once running.
#include "AllocationCounter.h"
#include "CabinArtFolder.h"
#include "CheckoutPaths.h"
#include "ScopedEnv.h"
#include "HostedEditor.h"
#include "PluginLoading.h"
#include "ToleratedHostAssertion.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace tonewell::solvane::test
{
namespace
{
using hosted::instantiate;
using hosted::PluginBuild;

const PluginBuild build {
#include "SolvanePlugin.inc"
};

void openCabinAndPlay (juce::AudioPluginInstance& plugin)
{
    ASSERT_TRUE (plugin.hasEditor());
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (64) == "Cabinet" && parameter->getNumSteps() == 2)
            parameter->setValueNotifyingHost (0.0f);
    plugin.setPlayConfigDetails (2, 2, 48000.0, 512);
    plugin.prepareToPlay (48000.0, 512);

    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, 512);
    double energy = 0.0;
    // Plays `blocks` blocks; the allocations of the audio calls after the first `warmUp`.
    const auto play = [&] (int blocks, int warmUp) {
        size_t allocations = 0;
        for (int block = 0; block < blocks; ++block)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (ch, i, 0.2f * std::sin (2.0f * 3.14159265f * 220.0f * static_cast<float> (block * 512 + i) / 48000.0f));
            {
                tonewell::test::AllocationCounter counter;
                plugin.processBlock (buffer, midi);
                if (block >= warmUp)
                    allocations += counter.allocations();
            }
            for (int i = 0; i < 512; ++i)
                energy += static_cast<double> (buffer.getSample (0, i)) * buffer.getSample (0, i);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        }
        return allocations;
    };
    // What the host's own calls allocate, before any editor.
    const size_t hostOnly = play (150, 50);

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    // The console's size, not the missing-data screen's 720 x 420.
    EXPECT_EQ (editor->getWidth(), 1024);
    EXPECT_EQ (editor->getHeight(), 576);
    editor->addToDesktop (0);
    editor->setVisible (true);

    energy = 0.0;
    const size_t withCabin = play (200, 100);
    EXPECT_TRUE (std::isfinite (energy));
    EXPECT_GT (energy, 1.0) << "the amp keeps sounding with its cabin open";
    if (tonewell::test::AllocationCounter::isActive())
    {
        EXPECT_EQ (withCabin, hostOnly) << "the cabin made the audio calls allocate";
    }

    hosted::closeHostedEditor (editor);
    // What the console left in the queue runs while its module is still loaded.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    plugin.releaseResources();
}
} // namespace

TEST (SolvaneHost, Vst3OpensTheCabinAndPlays)
{
    const hosted::ToleratedHostAssertion tolerated { "juce_VST3PluginFormat.cpp" };
    ScopedEnv art ("SOLVANE_ART_DIR", cabinArtFolder().getFullPathName().toStdString());
    juce::VST3PluginFormat format;
    const auto bundle = juce::File (build.vst3BinaryDir).getParentDirectory().getParentDirectory();
    auto plugin = instantiate (format, bundle.getFullPathName());
    ASSERT_NE (plugin, nullptr) << "could not load " << bundle.getFullPathName();
    openCabinAndPlay (*plugin);
}

TEST (SolvaneHost, Lv2OpensTheCabinAndPlays)
{
    ScopedEnv art ("SOLVANE_ART_DIR", cabinArtFolder().getFullPathName().toStdString());
    juce::LV2PluginFormat format;
    format.searchPathsForPlugins (juce::FileSearchPath (juce::File (build.lv2Bundle).getParentDirectory().getFullPathName()), false, false);
    auto plugin = instantiate (format, build.lv2Uri);
    ASSERT_NE (plugin, nullptr);
    openCabinAndPlay (*plugin);
}
} // namespace tonewell::solvane::test
