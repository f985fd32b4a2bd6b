// Every amp product's console inside a host: JUCE's plug-in hosting loads the VST3 and LV2
// builds with the build's face art installed, opens the editor on screen (Xvfb) at the
// console's first size and plays audio through the plug-in with the console's timers
// running, the host moving a parameter the console follows meanwhile; and the MIDI a host
// sends the plug-in playing the console.
#include "../au/HostedEditor.h"
#include "../au/PluginLoading.h"
#include "../au/ToleratedHostAssertion.h"
#include "CheckoutPaths.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>

namespace
{
using hosted::instantiate;
using hosted::PluginBuild;

const PluginBuild pluginBuilds[] = {
#include "PluginTable.inc"
};

juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (64) == name)
            return parameter;
    return nullptr;
}

// These tests are about the consoles in a host, not the worlds behind their glass: on a
// software renderer a live world frame can take a second, and JUCE's GL thread holds the
// message thread for the whole frame whenever the console repaints. Each amp opens on its
// still picture, the cheapest view (the live worlds in a host have tests of their own).
void showStillWorlds()
{
    const juce::File support (juce::SystemStats::getEnvironmentVariable ("TONEWELL_APP_SUPPORT", {}));
    for (const char* product : { "BrassLarkAmp", "TinFinchAmp", "CopperWrenAmp", "MorrowgateAmp" })
    {
        const auto file = support.getChildFile ("Quarrybell").getChildFile (product).getChildFile ("settings.json");
        file.getParentDirectory().createDirectory();
        file.replaceWithText ("{\"landscape\": \"still\"}\n");
    }
    setenv ("MOSSDEN_SKY", "off", 1);
    // The Solvane cabin's still converges over one frame: what is checked here is that the
    // console opens and the plug-in plays with it open, not the picture.
    setenv ("TONEWELL_WORLD_BURST", "1", 1);
}

// A console open on screen while a host plays the plug-in, block by block, the message
// loop running between blocks as a host's does; each block's MIDI is the host's.
class PlayedConsole
{
public:
    explicit PlayedConsole (juce::AudioPluginInstance& p) : plugin (p)
    {
        for (auto* parameter : plugin.getParameters())
            if (parameter->getName (64) == "Cabinet" && parameter->getNumSteps() == 2)
                parameter->setValueNotifyingHost (0.0f); // no factory cabinet here
        plugin.setPlayConfigDetails (2, 2, 48000.0, 512);
        plugin.prepareToPlay (48000.0, 512);
        editor.reset (plugin.createEditorIfNeeded());
        if (editor != nullptr)
        {
            openedSize = { editor->getWidth(), editor->getHeight() };
            editor->addToDesktop (0);
            editor->setVisible (true);
        }
    }

    ~PlayedConsole()
    {
        hosted::closeHostedEditor (editor);
        plugin.releaseResources();
    }

    bool isOpen() const { return editor != nullptr; }
    // The editor's size as the plug-in made it, before it went on screen.
    juce::Point<int> openedSize;

    // Plays `blocks` blocks of a tone, the first carrying `midi`; false when a sample is not finite.
    bool play (int blocks, const juce::MidiBuffer& midi = {})
    {
        for (int b = 0; b < blocks; ++b, ++block)
        {
            juce::AudioBuffer<float> buffer (2, 512);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (ch, i, 0.2f * std::sin (2.0f * 3.14159265f * 220.0f * (float) (block * 512 + i) / 48000.0f));
            juce::MidiBuffer events;
            if (b == 0)
                events = midi;
            plugin.processBlock (buffer, events);
            for (int i = 0; i < 512; ++i)
            {
                if (! std::isfinite (buffer.getSample (0, i)))
                    return false;
                lastEnergy = (i == 0 ? 0.0 : lastEnergy) + (double) buffer.getSample (0, i) * buffer.getSample (0, i);
            }
            energy += lastEnergy;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (15);
        }
        return true;
    }

    // The energy of channel 0 in the last block played, and in every block played.
    double lastEnergy = 0.0, energy = 0.0;

private:
    juce::AudioPluginInstance& plugin;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    int block = 0;
};

// The console at its first size keeps the plug-in sounding for 60 blocks while the host
// moves a key the console shows.
void consolePlaysWhileTheHostMovesAKey (PlayedConsole& played, juce::AudioPluginInstance& plugin, const juce::String& what)
{
    auto* highPass = parameterNamed (plugin, "Cab HPF");
    ASSERT_NE (highPass, nullptr) << what;
    // The console's first size (the missing-data screen is 720 x 420).
    EXPECT_EQ (played.openedSize.x, 1024) << what;
    EXPECT_EQ (played.openedSize.y, 576) << what;
    played.energy = 0.0;
    for (int block = 0; block < 60; ++block)
    {
        if (block % 10 == 0) // automation of a key the console shows
            highPass->setValueNotifyingHost (block % 20 == 0 ? 1.0f : 0.0f);
        ASSERT_TRUE (played.play (1)) << what;
    }
    EXPECT_GT (played.energy, 1.0) << what << " keeps sounding with its console open";
}

// The plug-in's own parameters by name (not the controller stand-ins a VST3 wrapper adds).
std::map<juce::String, float> valuesByName (juce::AudioPluginInstance& plugin)
{
    std::map<juce::String, float> values;
    for (auto* parameter : plugin.getParameters())
        if (! parameter->getName (64).startsWith ("MIDI CC"))
            values[parameter->getName (64)] = parameter->getValue();
    return values;
}

void midiPlaysTheConsole (PlayedConsole& played, juce::AudioPluginInstance& plugin, const juce::String& what)
{
    auto* channel = parameterNamed (plugin, "Channel");
    auto* highPass = parameterNamed (plugin, "Cab HPF");
    auto* lowPass = parameterNamed (plugin, "Cab LPF");
    auto* gain = parameterNamed (plugin, "Gain");
    ASSERT_TRUE (channel != nullptr && highPass != nullptr && lowPass != nullptr && gain != nullptr) << what;
    const int channels = channel->getNumSteps();
    ASSERT_GE (channels, 2) << what;
    EXPECT_TRUE (plugin.acceptsMidi()) << what << " offers the host a MIDI input";

    ASSERT_TRUE (played.play (10)) << what;
    highPass->setValueNotifyingHost (0.0f);
    lowPass->setValueNotifyingHost (0.0f);
    ASSERT_TRUE (played.play (4)) << what;
    const float first = channel->getValue();
    const int target = first > 0.5f ? 0 : channels - 1;

    // Program change n (any MIDI channel) picks channel n.
    juce::MidiBuffer program;
    program.addEvent (juce::MidiMessage::programChange (5, target), 17);
    ASSERT_TRUE (played.play (12, program)) << what;
    EXPECT_NEAR (channel->getValue(), (float) target / (float) (channels - 1), 1e-4f) << what << ": channel " << target;
    const auto before = valuesByName (plugin);

    // Controllers 21 to 26 in one block: the filter keys, the gain, the channel's tone knobs.
    juce::MidiBuffer controllers;
    const std::pair<int, int> sent[] = { { 21, 64 }, { 22, 127 }, { 23, 64 }, { 24, 127 }, { 25, 0 }, { 26, 64 } };
    for (const auto& [number, value] : sent)
        controllers.addEvent (juce::MidiMessage::controllerEvent (2, number, value), 40 + number);
    ASSERT_TRUE (played.play (12, controllers)) << what;
    EXPECT_EQ (highPass->getValue(), 1.0f) << what << ": 64 switches on";
    EXPECT_EQ (lowPass->getValue(), 1.0f) << what;
    EXPECT_NEAR (gain->getValue(), 64.0f / 127.0f, 0.002f) << what;
    // Nothing else moves but the knobs captioned Bass, Middle and Treble, to 1, 0 and 0.5
    // (without device packs installed the channels have none; the binding tests play them).
    for (const auto& [name, value] : valuesByName (plugin))
    {
        const bool moved = name != "Cab HPF" && name != "Cab LPF" && name != "Gain" && before.at (name) != value;
        EXPECT_TRUE (! moved || value == 1.0f || value == 0.0f || std::abs (value - 0.5f) < 0.006f) << what << ": " << name << " moved to " << value;
    }

    // Each command acts once: what the host sets afterwards stays. (A channel change
    // sets the channel's own gain, so the channel goes back first.)
    channel->setValueNotifyingHost (first);
    ASSERT_TRUE (played.play (12)) << what;
    EXPECT_EQ (channel->getValue(), first) << what;
    highPass->setValueNotifyingHost (0.0f);
    gain->setValueNotifyingHost (0.25f);
    ASSERT_TRUE (played.play (12)) << what;
    EXPECT_EQ (highPass->getValue(), 0.0f) << what;
    EXPECT_NEAR (gain->getValue(), 0.25f, 0.002f) << what;
    EXPECT_GT (played.lastEnergy, 1e-3) << what << " keeps sounding";
}

// Each console opens once per format: the Solvane cabin's still alone is a world frame that
// takes seconds on a software renderer.
void hostedConsolePlays (juce::AudioPluginInstance& plugin, const juce::String& what)
{
    ASSERT_TRUE (plugin.hasEditor()) << what;
    PlayedConsole played (plugin);
    ASSERT_TRUE (played.isOpen()) << what;
    consolePlaysWhileTheHostMovesAKey (played, plugin, what);
    midiPlaysTheConsole (played, plugin, what);
}
} // namespace

// Every amp's console opens in both formats with audio running, and a host's MIDI reaches it
// through the plug-in's MIDI input.
TEST (ConsoleHost, EveryAmpOpensItsConsoleInVst3AndLv2WithAudioRunningAndHostMidiPlaysIt)
{
    const hosted::ToleratedHostAssertion tolerated { "juce_VST3PluginFormat.cpp" };
    setenv ("TONEWELL_FACTORY_DIR", TONEWELL_ART_FACTORY, 1);
    showStillWorlds();
    for (size_t i = 1; i < std::size (pluginBuilds); ++i)
    {
        const auto& build = pluginBuilds[i];
        juce::VST3PluginFormat vst3;
        const auto bundle = juce::File (build.vst3BinaryDir).getParentDirectory().getParentDirectory();
        auto viaVst3 = instantiate (vst3, bundle.getFullPathName());
        ASSERT_NE (viaVst3, nullptr) << build.name;
        hostedConsolePlays (*viaVst3, juce::String (build.name) + " VST3");
        viaVst3.reset();

        juce::LV2PluginFormat lv2;
        lv2.searchPathsForPlugins (juce::FileSearchPath (juce::File (build.lv2Bundle).getParentDirectory().getFullPathName()), false, false);
        auto viaLv2 = instantiate (lv2, build.lv2Uri);
        ASSERT_NE (viaLv2, nullptr) << build.name;
        hostedConsolePlays (*viaLv2, juce::String (build.name) + " LV2");
    }
    unsetenv ("TONEWELL_FACTORY_DIR");
    unsetenv ("MOSSDEN_SKY");
    unsetenv ("TONEWELL_WORLD_BURST");
}
