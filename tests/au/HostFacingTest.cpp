// What a host sees of every plug-in of the bundle, through JUCE's own VST3 and LV2 hosting:
// the bus layouts of mono and stereo tracks, the parameter values it shows, and saved
// states that keep the last change.
#include "HostedPlugin.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace hosted;

namespace
{
using Set = juce::AudioChannelSet;

// The plug-in's own parameter of that name (a switch and a choice may share one).
juce::AudioProcessorParameter* parameterNamed (juce::AudioPluginInstance& plugin, const juce::String& name, bool wantSwitch)
{
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (64) == name && (parameter->getNumSteps() == 2) == wantSwitch)
            return parameter;
    return nullptr;
}

void switchColouringStagesOff (juce::AudioPluginInstance& plugin)
{
    for (const char* name : { "Cabinet", "Limiter", "Reverb", "Delay", "Amp", "Comp" })
        if (auto* parameter = switchNamed (plugin, name))
            parameter->setValueNotifyingHost (0.0f);
}

// How a host feeds a track into the plug-in. A VST3 host asks for the layout: the
// plug-in keeps its stereo pair, and a host whose narrower ask was refused feeds the
// track's channel into the first of the two (as Ardour does, which passes two channels
// whatever it asked). An LV2 plug-in keeps its two declared ports, and a mono host feeds
// the left one only or fans its channel out to both.
struct TrackLayout
{
    const char* name;
    Set in, out;
    bool accepted; // VST3: the plug-in takes the layout
    int fedPorts; // input channels that get the track's channel
    int heardOutputs;
};

const Set leftOnly = Set::channelSetWithChannels ({ Set::left });

const TrackLayout vst3Layouts[] = {
    { "1/1 mono", Set::mono(), Set::mono(), false, 1, 1 },
    { "1/1 one speaker named left (Ardour, strict I/O)", leftOnly, leftOnly, false, 1, 1 },
    { "1/2 mono into stereo (Ardour, no strict I/O)", Set::mono(), Set::stereo(), false, 1, 1 },
    { "1/2 left into stereo", leftOnly, Set::stereo(), false, 1, 1 },
    { "2/2 stereo", Set::stereo(), Set::stereo(), true, 2, 2 },
};

const TrackLayout lv2Layouts[] = {
    { "1/1 left port only", Set::stereo(), Set::stereo(), true, 1, 1 },
    { "1/2 fanned out", Set::stereo(), Set::stereo(), true, 2, 2 },
    { "2/2 stereo", Set::stereo(), Set::stereo(), true, 2, 2 },
};

// With the colouring stages off the plug-in passes its input through at its latency:
// every channel the track hears must carry the input at its own level, not silence.
void expectTrackHearsInput (juce::AudioPluginInstance& plugin, const TrackLayout& layout, bool lv2)
{
    SCOPED_TRACE (layout.name);
    if (! lv2)
    {
        juce::AudioProcessor::BusesLayout buses;
        buses.inputBuses.add (layout.in);
        buses.outputBuses.add (layout.out);
        EXPECT_EQ (plugin.setBusesLayout (buses), layout.accepted);
        EXPECT_EQ (plugin.getTotalNumInputChannels(), 2);
        EXPECT_EQ (plugin.getTotalNumOutputChannels(), 2);
    }
    const int channels = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    const int fed = layout.fedPorts;
    plugin.prepareToPlay (48000.0, 512);
    // Once prepared: JUCE's LV2 host drops a control port value set before it prepares.
    switchColouringStagesOff (plugin);
    // The host takes the latency report on the message thread.
    for (int wait = 0; wait < 30 && plugin.getLatencySamples() == 0; ++wait)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);

    juce::MidiBuffer midi;
    std::vector<std::vector<float>> heard ((size_t) layout.heardOutputs);
    for (int block = 0; block < 8; ++block)
    {
        juce::AudioBuffer<float> buffer (channels, 512);
        buffer.clear();
        for (int ch = 0; ch < fed; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (ch, i, testSignal (block * 512 + i));
        plugin.processBlock (buffer, midi);
        for (int ch = 0; ch < layout.heardOutputs; ++ch)
            for (int i = 0; i < 512; ++i)
                heard[(size_t) ch].push_back (buffer.getSample (ch, i));
    }

    const int latency = plugin.getLatencySamples();
    for (int ch = 0; ch < layout.heardOutputs; ++ch)
    {
        double error = 0.0, level = 0.0, input = 0.0;
        for (int t = 2048; t < (int) heard[(size_t) ch].size(); ++t)
        {
            const double x = testSignal (t - latency), y = heard[(size_t) ch][(size_t) t];
            error = juce::jmax (error, std::abs (y - x));
            level += y * y;
            input += x * x;
        }
        EXPECT_GT (level, 0.5 * input) << "output " << ch << " is quiet against the input";
        EXPECT_LT (error, 0.02) << "output " << ch << " differs from the input, latency " << latency;
    }
    plugin.releaseResources();
}

void process (juce::AudioPluginInstance& plugin, int blocks)
{
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()), 512);
    for (int block = 0; block < blocks; ++block)
    {
        buffer.clear();
        plugin.processBlock (buffer, midi);
    }
}

// Blocks and message-thread time until `done` holds (at most about three seconds): a
// restore arriving on a host thread is applied on the plug-in's message thread, and an
// LV2 plug-in tells its host values in the block after.
template <typename Done>
bool processUntil (juce::AudioPluginInstance& plugin, Done done, int rounds = 60)
{
    for (int round = 0; round < rounds; ++round)
    {
        process (plugin, 2);
        if (done())
            return true;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }
    return done();
}

// A second of blocks and message-thread time: about thirty of the plug-in's own ticks,
// which it sets itself up on and hands values to its host on.
void processForASecond (juce::AudioPluginInstance& plugin)
{
    processUntil (plugin, [] { return false; }, 20);
}

std::vector<float> hostValues (juce::AudioPluginInstance& plugin)
{
    std::vector<float> values;
    for (auto* parameter : plugin.getParameters())
        values.push_back (parameter->getValue());
    return values;
}

// The values a user sets: a ceiling of the limiter of -2.4 dB, away from its default of
// -0.3 dB (range -3..-0.1, in steps of 0.1), the reverb switched off.
constexpr float ceilingSet = 0.6f / 2.9f;

void setUsersValues (juce::AudioPluginInstance& plugin)
{
    auto* ceiling = parameterNamed (plugin, "Limiter Ceiling", false);
    auto* reverb = switchNamed (plugin, "Reverb");
    ASSERT_NE (ceiling, nullptr);
    ASSERT_NE (reverb, nullptr);
    ceiling->setValueNotifyingHost (ceilingSet);
    reverb->setValueNotifyingHost (0.0f);
}

// The plug-in's own saved state holds the user's values (ceiling in dB, reverb switch).
void expectPluginHoldsUsersValues (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    const auto ceiling = pluginsOwnValue (state, "limiter_ceiling");
    const auto reverb = pluginsOwnValue (state, "reverb_on");
    ASSERT_TRUE (ceiling.has_value() && reverb.has_value()) << "no parameter values in the plug-in's state";
    EXPECT_NEAR (*ceiling, -2.4f, 1e-4f) << "the plug-in holds another ceiling than the host shows";
    EXPECT_EQ (*reverb, 0.0f) << "the plug-in holds another reverb switch than the host shows";
}

// A fresh instance given the saved state shows, once settled, the user's values.
void expectRestoredValues (Formats& formats, const PluginBuild& build, bool lv2, const juce::MemoryBlock& saved)
{
    auto plugin = formats.load (build, lv2);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);
    process (*plugin, 2);
    plugin->setStateInformation (saved.getData(), (int) saved.getSize());
    auto* ceiling = parameterNamed (*plugin, "Limiter Ceiling", false);
    auto* reverb = switchNamed (*plugin, "Reverb");
    ASSERT_NE (ceiling, nullptr);
    // Settled once the host shows the user's values and, for LV2, the plug-in's own state
    // holds them too: a host may write its ports a block after the restore reached them.
    const auto pluginHolds = [&] {
        if (! lv2)
            return true;
        juce::MemoryBlock state;
        plugin->getStateInformation (state);
        const auto ownCeiling = pluginsOwnValue (state, "limiter_ceiling");
        const auto ownReverb = pluginsOwnValue (state, "reverb_on");
        return ownCeiling.has_value() && std::abs (*ownCeiling + 2.4f) < 1e-4f && ownReverb.has_value() && *ownReverb == 0.0f;
    };
    const bool settled = processUntil (*plugin, [&] {
        return std::abs (ceiling->getValue() - ceilingSet) < 1e-3f && reverb->getValue() < 0.5f && pluginHolds();
    });
    EXPECT_TRUE (settled) << "restored ceiling " << ceiling->getText (ceiling->getValue(), 32) << " ("
                          << ceiling->getValue() << "), reverb " << reverb->getValue();
    if (lv2)
        expectPluginHoldsUsersValues (*plugin);
    plugin->releaseResources();
}

class HostFacing : public ::testing::TestWithParam<PluginBuild>
{
protected:
    // JUCE's VST3 host asserts on reports that arrive from the plug-in's message thread.
    const ToleratedHostAssertion tolerated { "juce_VST3PluginFormat.cpp:3635" };
    Formats formats;
};
} // namespace

TEST_P (HostFacing, EveryTrackLayoutHearsTheInputAtItsLevel)
{
    for (const bool lv2 : { false, true })
        for (const auto& layout : lv2 ? std::vector<TrackLayout> (std::begin (lv2Layouts), std::end (lv2Layouts))
                                      : std::vector<TrackLayout> (std::begin (vst3Layouts), std::end (vst3Layouts)))
        {
            auto plugin = formats.load (GetParam(), lv2);
            ASSERT_NE (plugin, nullptr);
            expectTrackHearsInput (*plugin, layout, lv2);
        }
}

// The host shows what the plug-in holds: after the user sets values, and in a new
// instance after the state is restored, every parameter the host lists.
TEST_P (HostFacing, HostShowsTheValuesThePluginHolds)
{
    for (const bool lv2 : { false, true })
    {
        SCOPED_TRACE (lv2 ? "LV2" : "VST3");
        juce::MemoryBlock saved;
        std::vector<float> shown;
        {
            auto plugin = formats.load (GetParam(), lv2);
            ASSERT_NE (plugin, nullptr);
            plugin->prepareToPlay (48000.0, 512);
            // The product sets itself up on its first ticks, before a user reaches a control.
            processForASecond (*plugin);
            setUsersValues (*plugin);
            processForASecond (*plugin);
            EXPECT_NEAR (parameterNamed (*plugin, "Limiter Ceiling", false)->getValue(), ceilingSet, 1e-3f);
            if (lv2)
                expectPluginHoldsUsersValues (*plugin);
            shown = hostValues (*plugin);
            plugin->getStateInformation (saved);
            plugin->releaseResources();
        }

        auto plugin = formats.load (GetParam(), lv2);
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (48000.0, 512);
        process (*plugin, 2);
        plugin->setStateInformation (saved.getData(), (int) saved.getSize());
        const bool same = processUntil (*plugin, [&] { return hostValues (*plugin) == shown; });
        const auto restored = hostValues (*plugin);
        ASSERT_EQ (restored.size(), shown.size());
        if (! same)
        {
            for (size_t i = 0; i < shown.size(); ++i)
            {
                EXPECT_NEAR (restored[i], shown[i], 1e-4f) << plugin->getParameters()[(int) i]->getName (64);
            }
        }
        if (lv2)
            expectPluginHoldsUsersValues (*plugin);
        plugin->releaseResources();
    }
}

// When an LV2 host changes a value and saves: the plug-in has had a block since, or not,
// and is active or not.
struct SaveMoment
{
    const char* name;
    bool blockBefore;   // a block ran before the change
    bool deactivateFirst; // the host deactivated the plug-in before the change
    bool blockAfter;    // a block ran after the change
    bool deactivateAfter; // the host deactivated the plug-in after the change, before saving
};

// JUCE's LV2 host writes a value into the plug-in's port only inside a block, so a change
// before any block or while deactivated never leaves it: Lv2PortsTest.cpp shows those
// moments through the LV2 interface itself.
const SaveMoment lv2SaveMoments[] = {
    { "after the block that brought it", true, false, true, false },
    { "after that block, deactivated", true, false, true, true },
};

// A change saved at once is kept: VST3 before any block ran, prepared or not (a host
// saving a session right after it opened it); LV2 at the moments above, with no
// message-thread time between the change and the save.
TEST_P (HostFacing, StateSavedRightAfterAChangeKeepsIt)
{
    for (const bool prepared : { false, true })
    {
        SCOPED_TRACE (prepared ? "VST3, prepared, before any block" : "VST3, before any block");
        auto plugin = formats.load (GetParam(), false);
        ASSERT_NE (plugin, nullptr);
        if (prepared)
            plugin->prepareToPlay (48000.0, 512);
        setUsersValues (*plugin);
        juce::MemoryBlock saved;
        plugin->getStateInformation (saved);
        plugin.reset();
        expectRestoredValues (formats, GetParam(), false, saved);
    }
    for (const auto& moment : lv2SaveMoments)
    {
        SCOPED_TRACE (std::string ("LV2, ") + moment.name);
        auto plugin = formats.load (GetParam(), true);
        ASSERT_NE (plugin, nullptr);
        if (moment.blockBefore)
        {
            plugin->prepareToPlay (48000.0, 512);
            process (*plugin, 2);
            juce::MessageManager::getInstance()->runDispatchLoopUntil (500);
        }
        if (moment.deactivateFirst)
            plugin->releaseResources();
        setUsersValues (*plugin);
        if (moment.blockAfter)
            process (*plugin, 1);
        if (moment.deactivateAfter)
            plugin->releaseResources();
        juce::MemoryBlock saved;
        plugin->getStateInformation (saved);
        const auto ceiling = pluginsOwnValue (saved, "limiter_ceiling");
        ASSERT_TRUE (ceiling.has_value());
        EXPECT_NEAR (*ceiling, -2.4f, 1e-4f) << "the plug-in's own state lost the change";
        plugin.reset();
        expectRestoredValues (formats, GetParam(), true, saved);
    }
}

namespace
{
// A host that has run blocks on its audio thread and runs no more: they stopped (its
// transport, an offline render), it deactivated the plug-in, or it prepared it again at
// another rate from its own thread.
struct StoppedMoment
{
    const char* name;
    int blocks;
    enum class Then
    {
        none,
        released,
        preparedAgain,
    } then;
};

const StoppedMoment stoppedMoments[] = {
    { "3 blocks, then none", 3, StoppedMoment::Then::none },
    { "20 blocks, then none", 20, StoppedMoment::Then::none },
    { "3 blocks, then deactivated", 3, StoppedMoment::Then::released },
    { "2 blocks, then prepared again at 96 kHz", 2, StoppedMoment::Then::preparedAgain },
};
} // namespace

// A save with no block coming waits for none (it held the host's thread for a second), and
// a VST3 instance's state keeps the change made just before it (JUCE's LV2 host hands a
// value over only in a block). The rig and a dashboard amp (where the table has one: the
// sanitized builds hold the rig alone), in both formats.
TEST (HostSave, ASaveWithNoBlockComingWaitsForNone)
{
    const ToleratedHostAssertion tolerated { "juce_VST3PluginFormat.cpp:3635" };
    Formats formats;
    std::vector<const PluginBuild*> builds { &pluginBuilds[0] };
    if (std::size (pluginBuilds) > 2)
        builds.push_back (&pluginBuilds[2]);
    for (const auto* build : builds)
        for (const bool lv2 : { false, true })
            for (const auto& moment : stoppedMoments)
            {
                SCOPED_TRACE (std::string (build->name) + (lv2 ? ", LV2, " : ", VST3, ") + moment.name);
                auto plugin = formats.load (*build, lv2);
                ASSERT_NE (plugin, nullptr);
                plugin->prepareToPlay (48000.0, 512);
                std::thread ([&] { process (*plugin, moment.blocks); }).join();
                if (moment.then == StoppedMoment::Then::released)
                    plugin->releaseResources();
                if (moment.then == StoppedMoment::Then::preparedAgain)
                    plugin->prepareToPlay (96000.0, 512);
                setUsersValues (*plugin);

                juce::MemoryBlock saved;
                const auto start = std::chrono::steady_clock::now();
                plugin->getStateInformation (saved);
                const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
                std::printf ("[ save     ] %s %s, %s: %.1f ms\n", build->name, lv2 ? "LV2" : "VST3", moment.name, took.count());
                // The save's own work takes milliseconds, a wait for blocks a few of their
                // intervals. A wait for blocks that never come lasts a second at least by its
                // own bound: the limit below it leaves a loaded machine all the room it can.
                EXPECT_LT (took.count(), 900.0) << "the save waited for a block that was not coming";
                plugin.reset();
                if (! lv2)
                    expectRestoredValues (formats, *build, false, saved);
            }
}

INSTANTIATE_TEST_SUITE_P (Bundle, HostFacing, ::testing::ValuesIn (pluginBuilds), [] (const auto& info) {
    return juce::String (info.param.name).removeCharacters (" ").toStdString();
});

// A careless host hands the plug-in a block eight times longer than it prepared for, in
// either format: the plug-in plays it through (JUCE's VST3 wrapper alone wrote it past its
// buffers), keeps sounding, and prepares again as before (where a heap the block broke
// would show). The test below also runs it as a process of its own.
TEST (QuietRelease, HostSendsALongerBlockThanPrepared)
{
    const ToleratedHostAssertion tolerated { "juce_VST3PluginFormat.cpp:3635" };
    Formats formats;
    for (const bool lv2 : { false, true })
    {
        SCOPED_TRACE (lv2 ? "LV2" : "VST3");
        auto plugin = formats.load (pluginBuilds[0], lv2);
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (48000.0, 512);
        switchColouringStagesOff (*plugin);
        // The host takes the latency report on the message thread.
        for (int wait = 0; wait < 30 && plugin->getLatencySamples() == 0; ++wait)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> buffer (2, 4096);
        for (int round = 0; round < 3; ++round)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 4096; ++i)
                    buffer.setSample (ch, i, testSignal (round * 4096 + i));
            plugin->processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 4096; ++i)
                    ASSERT_TRUE (std::abs (buffer.getSample (ch, i)) < 4.0f) << "sample " << i << " of channel " << ch;
        }
        EXPECT_GT (buffer.getRMSLevel (0, 2048, 2048), 0.05f) << "the long block's end is silent";
        // With the colouring stages off the input comes through at the latency, across the
        // places where a longer block is cut: no gap, repeat or step a listener would hear.
        const int latency = plugin->getLatencySamples();
        double error = 0.0;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 4096; ++i)
                error = juce::jmax (error, std::abs ((double) buffer.getSample (ch, i) - testSignal (2 * 4096 + i - latency)));
        EXPECT_LT (error, 0.02) << "the long block differs from its input, latency " << latency;
        plugin->releaseResources();
        plugin->prepareToPlay (48000.0, 512);
        process (*plugin, 4);
        plugin->releaseResources();
    }
}

// A Release plug-in keeps JUCE's assertion lines off the host's terminal.
TEST (QuietRelease, PluginPrintsNoAssertionLinesToTheHostsTerminal)
{
#if JUCE_DEBUG
    GTEST_SKIP() << "a Debug build prints its assertions";
#endif
    juce::ChildProcess host;
    const juce::StringArray command { juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName(),
                                      "--gtest_filter=QuietRelease.HostSendsALongerBlockThanPrepared" };
    ASSERT_TRUE (host.start (command, juce::ChildProcess::wantStdErr));
    const auto terminal = host.readAllProcessOutput();
    ASSERT_TRUE (host.waitForProcessToFinish (60000));
    EXPECT_EQ (host.getExitCode(), 0u);
    EXPECT_FALSE (terminal.contains ("JUCE Assertion failure")) << terminal;
}
