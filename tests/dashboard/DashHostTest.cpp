// The three dashboard amps inside a host: JUCE's own plug-in hosting loads each VST3 and LV2
// build with the build's face art installed, opens the dashboard on screen (Xvfb) with its
// world live behind the glass, plays audio through the plug-in while the world renders and
// the dashboard's timers run, and closes the dashboard while the world is still rendering.
// The audio calls allocate no more with the dashboard open than the host's own calls do.
#include "CheckoutPaths.h"
#include "AllocationCounter.h"
#include "ScopedEnv.h"
#include "HostedEditor.h"
#include "PluginLoading.h"
#include "ToleratedHostAssertion.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

namespace
{
using hosted::instantiate;
using hosted::PluginBuild;

const PluginBuild dashboards[] = {
#include "DashPlugins.inc"
};

void openDashboardAndPlay (juce::AudioPluginInstance& plugin, const juce::String& what)
{
    ASSERT_TRUE (plugin.hasEditor()) << what;
    // No factory cabinet is installed here: take the silent cabinet out of the path.
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (64) == "Cabinet" && parameter->getNumSteps() == 2)
            parameter->setValueNotifyingHost (0.0f);
    plugin.setPlayConfigDetails (2, 2, 48000.0, 512);
    plugin.prepareToPlay (48000.0, 512);

    double energy = 0.0;
    // Plays `blocks` blocks of a tone on an audio thread of its own, a little faster than real
    // time, while this thread runs the message loop as a host's does (on llvmpipe a loop turn
    // waits for the world's frame); the allocations of the audio calls after the first `warmUp`.
    const auto play = [&] (int blocks, int warmUp) {
        std::atomic<int> played { 0 };
        std::atomic<size_t> allocations { 0 };
        std::atomic<double> sum { 0.0 };
        std::thread audio ([&] {
            juce::MidiBuffer midi;
            juce::AudioBuffer<float> buffer (2, 512);
            size_t counted = 0;
            double e = 0.0;
            for (int block = 0; block < blocks; ++block)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 512; ++i)
                        buffer.setSample (ch, i, 0.2f * std::sin (2.0f * 3.14159265f * 220.0f * (float) (block * 512 + i) / 48000.0f));
                {
                    tonewell::test::AllocationCounter counter;
                    plugin.processBlock (buffer, midi);
                    if (block >= warmUp)
                        counted += counter.allocations();
                }
                for (int i = 0; i < 512; ++i)
                    e += (double) buffer.getSample (0, i) * buffer.getSample (0, i);
                played = block + 1;
                std::this_thread::sleep_for (std::chrono::milliseconds (5));
            }
            allocations = counted;
            sum = e;
        });
        const auto deadline = juce::Time::getMillisecondCounter() + 60000;
        while (played.load() < blocks && juce::Time::getMillisecondCounter() < deadline)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        audio.join();
        energy = sum.load();
        return allocations.load();
    };
    // What the host's own calls allocate, before any editor.
    const size_t hostOnly = play (150, 50);

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr) << what;
    // The console's first size: the dashboard, not the missing-data screen's 720 x 420.
    EXPECT_EQ (editor->getWidth(), 1024) << what;
    EXPECT_EQ (editor->getHeight(), 576) << what;
    editor->addToDesktop (0);
    editor->setVisible (true);

    const size_t withDashboard = play (200, 100);
    EXPECT_TRUE (std::isfinite (energy)) << what;
    EXPECT_GT (energy, 1.0) << what << " keeps sounding with its dashboard open";
    if (tonewell::test::AllocationCounter::isActive())
    {
        EXPECT_EQ (withDashboard, hostOnly) << what << ": the dashboard made the audio calls allocate";
    }

    // Closed with the world still rendering: the editor stops its context before anything
    // the world draws with goes.
    hosted::closeHostedEditor (editor);
    play (20, 0);
    EXPECT_GT (energy, 0.1) << what << " plays on after its dashboard closed";
    // What the dashboard left in the queue runs while its module is still loaded.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    plugin.releaseResources();
}
} // namespace

TEST (DashHost, EachDashboardOpensInVst3AndLv2AndPlaysWithoutAllocating)
{
    const hosted::ToleratedHostAssertion tolerated { "juce_VST3PluginFormat.cpp" };
    juce::TemporaryFile home ("home");
    ASSERT_TRUE (home.getFile().createDirectory());
    ScopedEnv homeVar ("HOME", home.getFile().getFullPathName().toStdString());
    ScopedEnv configVar ("XDG_CONFIG_HOME", home.getFile().getChildFile (".config").getFullPathName().toStdString());
    ScopedEnv factory ("TONEWELL_FACTORY_DIR", TONEWELL_ART_FACTORY);
    ASSERT_EQ (std::size (dashboards), 3u);
    for (const auto& build : dashboards)
    {
        juce::VST3PluginFormat vst3;
        const auto bundle = juce::File (build.vst3BinaryDir).getParentDirectory().getParentDirectory();
        auto viaVst3 = instantiate (vst3, bundle.getFullPathName());
        ASSERT_NE (viaVst3, nullptr) << "could not load " << bundle.getFullPathName();
        openDashboardAndPlay (*viaVst3, juce::String (build.name) + " VST3");
        viaVst3.reset();

        juce::LV2PluginFormat lv2;
        lv2.searchPathsForPlugins (juce::FileSearchPath (juce::File (build.lv2Bundle).getParentDirectory().getFullPathName()), false, false);
        auto viaLv2 = instantiate (lv2, build.lv2Uri);
        ASSERT_NE (viaLv2, nullptr) << build.name;
        openDashboardAndPlay (*viaLv2, juce::String (build.name) + " LV2");
    }
    home.getFile().deleteRecursively();
}
