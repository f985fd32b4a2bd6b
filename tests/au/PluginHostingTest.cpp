// Loads the LV2 and VST3 builds of every plug-in of the bundle from the build tree the way a
// host does, through JUCE's own hosting, and checks that audio passes through at the
// reported latency.
#include "HostedPlugin.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>
#include "TempNames.h"

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

using namespace hosted;

namespace
{
// With the stages that colour the sound switched off through the host's parameters (the
// cabinet has no response loaded: it would be silent), the signal comes out as it went in,
// at the latency the plug-in reports: the limiter's look-ahead stays in the path whether it
// limits or not.
void expectPassThrough (juce::AudioPluginInstance& plugin, const char* expectedName, int expectedBypasses)
{
    EXPECT_EQ (plugin.getName(), expectedName);

    plugin.setPlayConfigDetails (2, 2, 48000.0, 512);
    plugin.prepareToPlay (48000.0, 512);

    // Set once prepared: JUCE's LV2 host drops a control port value set before it
    // prepares (it rebuilds the instance from a state taken before the value reached the port).
    for (const char* name : { "Cabinet", "Limiter", "Reverb", "Delay", "Amp" })
    {
        auto* parameter = switchNamed (plugin, name);
        ASSERT_NE (parameter, nullptr) << name;
        parameter->setValueNotifyingHost (0.0f);
    }
    // Products with a compressor in the strip start with it on.
    if (auto* comp = switchNamed (plugin, "Comp"))
        comp->setValueNotifyingHost (0.0f);
    // Let the host take the latency report before the latency is read.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);

    juce::MidiBuffer midi;
    std::vector<float> output;
    for (int block = 0; block < 8; ++block)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (ch, i, testSignal (block * 512 + i));
        plugin.processBlock (buffer, midi);
        for (int i = 0; i < 512; ++i)
        {
            ASSERT_TRUE (std::isfinite (buffer.getSample (0, i))) << "block " << block;
            ASSERT_EQ (buffer.getSample (1, i), buffer.getSample (0, i)) << "block " << block;
            output.push_back (buffer.getSample (0, i));
        }
    }

    const int latency = plugin.getLatencySamples();
    EXPECT_EQ (latency, 63); // the limiter's look-ahead and oversampling filter at 48 kHz
    for (int t = 0; t < latency - 32; ++t)
        ASSERT_EQ (output[(size_t) t], 0.0f) << t; // the limiter's filter rings a little ahead
    for (int t = 2048; t < (int) output.size(); ++t)
        ASSERT_NEAR (output[(size_t) t], testSignal (t - latency), 0.02f) << t;

    // The host sees one bypass: the processor's own, not a second one made by the VST3
    // wrapper; over LV2 the wrapper's lv2:enabled port, which drives the processor's own
    // (that one gets no port of its own).
    juce::StringArray bypasses;
    for (auto* parameter : plugin.getParameters())
        if (parameter->getName (32).equalsIgnoreCase ("bypass"))
            bypasses.add (parameter->getName (32) + " #" + juce::String (parameter->getParameterIndex()));
    EXPECT_EQ (bypasses.size(), expectedBypasses) << bypasses.joinIntoString (", ") << " of " << plugin.getParameters().size();

    plugin.releaseResources();
}

// A first start on a machine with nothing installed: an empty factory folder, no device
// packs, no user files. Each plug-in process sees this from its first instance on.
struct FreshMachine
{
    FreshMachine()
    {
        for (auto* dir : { &factory, &support, &home })
            dir->createDirectory();
        point ("TONEWELL_FACTORY_DIR", factory);
        point ("TONEWELL_APP_SUPPORT", support);
        point ("HOME", home);
    }

    ~FreshMachine()
    {
        for (const auto& [name, value] : previous)
            if (value.has_value())
                setenv (name.c_str(), value->c_str(), 1);
            else
                unsetenv (name.c_str());
        root.deleteRecursively();
    }

    void point (const char* name, const juce::File& dir)
    {
        const char* old = std::getenv (name);
        previous.emplace_back (name, old != nullptr ? std::optional<std::string> (old) : std::nullopt);
        setenv (name, dir.getFullPathName().toRawUTF8(), 1);
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> previous;
    juce::File root { tonewell::test::uniqueTempFile ("tonewell-fresh") };
    juce::File factory = root.getChildFile ("factory");
    juce::File support = root.getChildFile ("support");
    juce::File home = root.getChildFile ("home");
};

// A guitar-like phrase: a plucked note every half second, from the low E upwards, each a
// handful of harmonics that fade faster the higher they are.
float guitarPhrase (int t)
{
    constexpr double pi = 3.14159265358979323846;
    constexpr double notes[] = { 82.41, 110.0, 146.83, 196.0, 246.94, 329.63 };
    constexpr int noteLength = 24000;
    const double f = notes[(t / noteLength) % 6];
    const double u = (t % noteLength) / 48000.0;
    double s = 0.0;
    for (int h = 1; h <= 6; ++h)
        s += std::sin (2.0 * pi * f * h * u) / h * std::exp (-u * (2.0 + h));
    return (float) (0.3 * s);
}

double rmsDb (const std::vector<float>& x)
{
    double sum = 0.0;
    for (float s : x)
        sum += (double) s * s;
    return 10.0 * std::log10 (sum / (double) juce::jmax<size_t> (x.size(), 1) + 1e-30);
}

// Blocks of 512 samples of the phrase from sample `t` on through both channels; the
// output's level against the input's, in dB (left channel). Output that is not a number
// fails the test.
double playBlocks (juce::AudioPluginInstance& plugin, int& t, int blocks)
{
    juce::MidiBuffer midi;
    std::vector<float> in, out;
    for (int block = 0; block < blocks; ++block)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        for (int i = 0; i < 512; ++i)
        {
            const float x = guitarPhrase (t + i);
            buffer.setSample (0, i, x);
            buffer.setSample (1, i, x);
            in.push_back (x);
        }
        plugin.processBlock (buffer, midi);
        for (int i = 0; i < 512; ++i)
        {
            EXPECT_TRUE (std::isfinite (buffer.getSample (0, i)));
            out.push_back (buffer.getSample (0, i));
        }
        t += 512;
    }
    return rmsDb (out) - rmsDb (in);
}

double playSecond (juce::AudioPluginInstance& plugin, int& t)
{
    return playBlocks (plugin, t, 94);
}

// What a guitarist hears from the default settings: the amp and a cabinet, neither
// silent nor far from the level played in.
constexpr double unityToleranceDb = 6.0;

// The default settings of a plug-in on a fresh machine, played as a live input arrives:
// the cabinet is built in the background at first start, so the sound may take a moment;
// then its level stays near the input's.
void expectDefaultSoundNearUnity (juce::AudioPluginInstance& plugin)
{
    plugin.setPlayConfigDetails (2, 2, 48000.0, 512);
    plugin.prepareToPlay (48000.0, 512);

    int t = 0;
    double gainDb = -300.0;
    const auto until = juce::Time::getMillisecondCounter() + 30000;
    while (juce::Time::getMillisecondCounter() < until)
    {
        gainDb = playSecond (plugin, t);
        if (std::abs (gainDb) < unityToleranceDb)
            break;
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    }
    EXPECT_LT (std::abs (gainDb), unityToleranceDb) << "output level against the input, in dB";
    // Once there, it stays.
    EXPECT_LT (std::abs (playSecond (plugin, t)), unityToleranceDb);
    plugin.releaseResources();
}

// An export of a saved session: a new instance is told to render offline, prepared, given
// the saved state and processed at once. Its first quarter second already sounds (an
// offline render gets there in a few milliseconds, long before a timer tick): the render
// waits for the cabinet and the state it has started to load instead of exporting silence.
void expectOfflineRenderSounds (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& saved)
{
    plugin.setNonRealtime (true);
    plugin.setPlayConfigDetails (2, 2, 48000.0, 512);
    plugin.prepareToPlay (48000.0, 512);
    plugin.setStateInformation (saved.getData(), (int) saved.getSize());

    int t = 0;
    EXPECT_LT (std::abs (playBlocks (plugin, t, 24)), unityToleranceDb) << "start of the render, against the input, in dB";
    EXPECT_LT (std::abs (playSecond (plugin, t)), unityToleranceDb) << "the second after";
    plugin.releaseResources();
}

// First start, then the session saved and exported by a new instance.
void expectFirstStartAndExportSound (juce::AudioPluginFormat& format, const juce::String& identifier)
{
    juce::MemoryBlock saved;
    {
        auto plugin = instantiate (format, identifier);
        ASSERT_NE (plugin, nullptr) << "could not load " << identifier;
        expectDefaultSoundNearUnity (*plugin);
        plugin->getStateInformation (saved);
    }
    ASSERT_GT (saved.getSize(), 0u);
    auto plugin = instantiate (format, identifier);
    ASSERT_NE (plugin, nullptr);
    expectOfflineRenderSounds (*plugin, saved);
}

// What a host reads from a VST3 plug-in's own processor interface; JUCE's hosting keeps
// the latency it read before activating the plug-in until its message loop takes a report.
// -1 for a plug-in of another format.
int latencyThePluginReports (juce::AudioPluginInstance& plugin)
{
    struct Visitor final : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = static_cast<Steinberg::Vst::IComponent*> (client.getIComponentPtr()); }
        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;
    plugin.getExtensions (visitor);
    auto* component = visitor.component;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    if (component == nullptr || component->queryInterface (Steinberg::Vst::IAudioProcessor::iid, (void**) &processor) != Steinberg::kResultOk
        || processor == nullptr)
        return -1;
    const auto latency = (int) processor->getLatencySamples();
    processor->release();
    return latency;
}

// A session with the same product more than once (on two tracks, or twice in series),
// exported offline: each instance is made, told to render offline and prepared, and its
// blocks come at once, with no turn of the host's message loop between (an export does
// not serve it). The latency the host reads once prepared is the plug-in's, and every
// instance sounds from its first quarter second, whichever was made first.
void expectEveryInstancePlaysAtOnce (Formats& formats, const PluginBuild& build, bool asLv2)
{
    constexpr int instances = 3;
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> plugins;
    for (int i = 0; i < instances; ++i)
    {
        plugins.push_back (formats.load (build, asLv2));
        ASSERT_NE (plugins.back(), nullptr);
    }
    for (auto& plugin : plugins)
    {
        plugin->setNonRealtime (true);
        plugin->setPlayConfigDetails (2, 2, 48000.0, 512);
        plugin->prepareToPlay (48000.0, 512);
        if (! asLv2)
        {
            EXPECT_EQ (latencyThePluginReports (*plugin), 63) << "the latency read right after prepare";
        }
    }
    for (size_t i = 0; i < plugins.size(); ++i)
    {
        int t = 0;
        EXPECT_LT (std::abs (playBlocks (*plugins[i], t, 24)), unityToleranceDb)
            << "instance " << i + 1 << ": the first quarter second of the render, against the input, in dB";
    }
    for (auto& plugin : plugins)
        plugin->releaseResources();
}
} // namespace

class PluginHosting : public ::testing::TestWithParam<PluginBuild>
{
};

TEST_P (PluginHosting, Vst3BuildLoadsAndPassesAudio)
{
    const auto& build = GetParam();
    juce::VST3PluginFormat format;
    // The binary sits two folders below the bundle.
    const auto bundle = juce::File (build.vst3BinaryDir).getParentDirectory().getParentDirectory();
    // For the plug-in's whole life: it tells the host about new latency and about state it
    // changed by itself (an amp's cabinet landing from its background build) from its own
    // message thread, and JUCE's VST3 host asserts on that although the report arrives.
    const ToleratedHostAssertion tolerated ("juce_VST3PluginFormat.cpp:3635");
    auto plugin = instantiate (format, bundle.getFullPathName());
    ASSERT_NE (plugin, nullptr) << "could not load " << bundle.getFullPathName();
    expectPassThrough (*plugin, build.name, 1);
}

TEST_P (PluginHosting, Lv2BuildLoadsAndPassesAudio)
{
    const auto& build = GetParam();
    juce::LV2PluginFormat format;
    juce::FileSearchPath path (juce::File (build.lv2Bundle).getParentDirectory().getFullPathName());
    const auto found = format.searchPathsForPlugins (path, false, false);
    ASSERT_TRUE (found.contains (build.lv2Uri)) << found.joinIntoString (", ");

    auto plugin = instantiate (format, build.lv2Uri);
    ASSERT_NE (plugin, nullptr);
    expectPassThrough (*plugin, build.name, 1);
}

TEST_P (PluginHosting, Vst3DefaultSoundAndOfflineRender)
{
    const FreshMachine machine;
    const auto& build = GetParam();
    juce::VST3PluginFormat format;
    const auto bundle = juce::File (build.vst3BinaryDir).getParentDirectory().getParentDirectory();
    const ToleratedHostAssertion tolerated ("juce_VST3PluginFormat.cpp:3635");
    expectFirstStartAndExportSound (format, bundle.getFullPathName());
}

TEST_P (PluginHosting, Lv2DefaultSoundAndOfflineRender)
{
    const FreshMachine machine;
    const auto& build = GetParam();
    juce::LV2PluginFormat format;
    juce::FileSearchPath path (juce::File (build.lv2Bundle).getParentDirectory().getFullPathName());
    ASSERT_TRUE (format.searchPathsForPlugins (path, false, false).contains (build.lv2Uri));
    expectFirstStartAndExportSound (format, build.lv2Uri);
}

TEST_P (PluginHosting, Vst3InstancesPlayFromTheFirstOfflineBlock)
{
    const ToleratedHostAssertion tolerated ("juce_VST3PluginFormat.cpp:3635");
    Formats formats;
    expectEveryInstancePlaysAtOnce (formats, GetParam(), false);
}

TEST_P (PluginHosting, Lv2InstancesPlayFromTheFirstOfflineBlock)
{
    Formats formats;
    expectEveryInstancePlaysAtOnce (formats, GetParam(), true);
}

INSTANTIATE_TEST_SUITE_P (Bundle, PluginHosting, ::testing::ValuesIn (pluginBuilds), [] (const auto& info) {
    return juce::String (info.param.name).removeCharacters (" ").toStdString();
});
