// Offline renders of the sanitized plug-in builds, hosted the way an export runs them: a
// render thread processes block after block while the message thread runs, with the
// layouts the plug-in accepts, two rates, three block patterns, and saved states restored
// between renders. The plug-in's code is instrumented, so any access of it outside an
// allocation (the wrapper's channel buffers, its own lines and scratch, freed memory) is an
// AddressSanitizer report that ends the program. Each block's channels are allocated at
// exactly its length and freed after the call. (JUCE's hosting hands the plug-in buffers of
// its own, sized for the announced block, so a few samples past a short block's end stay
// inside those.) Every output sample must be a number of sane size.
#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <dlfcn.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ToleratedHostAssertion.h"
#include "TempNames.h"
#include "ValidatorSequence.h"
#include "CheckoutPaths.h"

namespace
{
struct PluginBuild
{
    const char* name;
    const char* vst3Binary;
    const char* lv2Binary;
    const char* lv2Twin; // the uninstrumented LV2 bundle of the same product
    const char* lv2Uri;
};

void PrintTo (const PluginBuild& build, std::ostream* out)
{
    *out << build.name;
}

const PluginBuild pluginBuilds[] = {
#include "AsanPluginTable.inc"
};

// No limiter setting, gain or feedback makes a guitar phrase this loud; a stray pointer's
// garbage or an unset sample does (the fault this guards against was 1e8).
constexpr float saneLimit = 64.0f;

// A guitar-like phrase: plucked notes with fading harmonics, a new one every half second.
float guitarPhrase (int t, double rate)
{
    constexpr double pi = 3.14159265358979323846;
    constexpr double notes[] = { 82.41, 110.0, 146.83, 196.0, 246.94, 329.63 };
    const int noteLength = (int) (rate / 2);
    const double f = notes[(t / noteLength) % 6];
    const double u = (t % noteLength) / rate;
    double s = 0.0;
    for (int h = 1; h <= 6; ++h)
        s += std::sin (2.0 * pi * f * h * u) / h * std::exp (-u * (2.0 + h));
    return (float) (0.3 * s);
}

juce::AudioProcessor::BusesLayout layoutOf (const juce::AudioPluginInstance& plugin, int ins, int outs)
{
    auto layout = plugin.getBusesLayout();
    const auto set = [] (int channels) { return channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo(); };
    if (! layout.inputBuses.isEmpty())
        layout.inputBuses.getReference (0) = set (ins);
    if (! layout.outputBuses.isEmpty())
        layout.outputBuses.getReference (0) = set (outs);
    return layout;
}

struct Render
{
    int ins = 2, outs = 2;
    double rate = 48000.0;
    int maxBlock = 2048;
    bool oddBlocks = false; // else every block is maxBlock long
    int seconds = 2;
    int prepared = 0;       // the largest block announced, when more than maxBlock
};

std::string describe (const Render& r)
{
    return std::to_string (r.ins) + "/" + std::to_string (r.outs) + " at " + std::to_string ((int) r.rate) + " Hz, "
           + (r.oddBlocks ? "odd blocks up to " : "blocks of ") + std::to_string (r.maxBlock)
           + (r.prepared > r.maxBlock ? " prepared for " + std::to_string (r.prepared) : std::string());
}

// Odd sizes a host's export may cut at a range's end or an automation point, never above
// the prepared size.
int blockLength (const Render& r, int index)
{
    if (! r.oddBlocks)
        return r.maxBlock;
    static const int sizes[] = { 1, 7, 2047, 64, 127, 2048, 3, 1021, 511, 2 };
    return juce::jmin (r.maxBlock, sizes[(size_t) index % std::size (sizes)]);
}

struct RenderResult
{
    double inputRms = 0.0;
    double outputRms = 0.0;
    std::string firstFault;
};

// One block: channels of exactly the block's length, freed when the call returns.
void processOneBlock (juce::AudioPluginInstance& plugin, const Render& r, int t, int n, int block, RenderResult& result)
{
    const int channels = juce::jmax (r.ins, r.outs);
    std::vector<std::unique_ptr<float[]>> data;
    std::vector<float*> pointers;
    for (int ch = 0; ch < channels; ++ch)
    {
        data.emplace_back (new float[(size_t) n]);
        pointers.push_back (data.back().get());
        for (int i = 0; i < n; ++i)
            pointers.back()[i] = ch < r.ins ? guitarPhrase (t + i, r.rate) : 0.0f;
    }
    for (int i = 0; i < n; ++i)
        result.inputRms += (double) pointers[0][i] * pointers[0][i];

    juce::AudioBuffer<float> buffer (pointers.data(), channels, n);
    juce::MidiBuffer midi;
    plugin.processBlock (buffer, midi);

    for (int ch = 0; ch < r.outs; ++ch)
        for (int i = 0; i < n; ++i)
        {
            const float y = pointers[(size_t) ch][i];
            if (! (std::abs (y) < saneLimit) && result.firstFault.empty())
                result.firstFault = "sample " + std::to_string (i) + " of block " + std::to_string (block) + " (" + std::to_string (n)
                                    + " long), channel " + std::to_string (ch) + ": " + std::to_string (y);
            result.outputRms += (double) y * y;
        }
}

// The blocks of one render on a thread of their own, as an export runs them, while this
// (the message) thread goes on dispatching.
RenderResult renderOffline (juce::AudioPluginInstance& plugin, const Render& r)
{
    RenderResult result;
    std::atomic<bool> done { false };
    std::thread renderer ([&] {
        const int total = (int) r.rate * r.seconds;
        for (int t = 0, block = 0; t < total; ++block)
        {
            const int n = blockLength (r, block);
            processOneBlock (plugin, r, t, n, block, result);
            t += n;
        }
        done = true;
    });
    while (! done)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    renderer.join();
    const double samples = r.rate * r.seconds;
    result.inputRms = std::sqrt (result.inputRms / samples);
    result.outputRms = std::sqrt (result.outputRms / (samples * r.outs));
    return result;
}

// Every parameter the host shows set to a value of its range, as automation or a user
// turning every knob would; but the bypass, the tuner, and the choices of a device or
// response this machine may not have (they would mostly render silence).
void turnEveryKnob (juce::AudioPluginInstance& plugin, std::mt19937& random)
{
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    for (auto* parameter : plugin.getParameters())
    {
        const auto name = parameter->getName (32);
        if (name.equalsIgnoreCase ("bypass") || name.containsIgnoreCase ("tuner") || name.containsIgnoreCase ("device")
            || name.contains ("IR") || name.containsIgnoreCase ("select"))
            continue;
        parameter->setValueNotifyingHost (unit (random));
    }
}

// A first start with one capture in the rig's device folder: its amp then plays a model
// (at 48 kHz: renders at other rates go through the rate matcher).
struct RenderMachine
{
    RenderMachine()
    {
        factory.createDirectory();
        previousFactory = std::getenv ("TONEWELL_FACTORY_DIR") != nullptr ? std::getenv ("TONEWELL_FACTORY_DIR") : "";
        setenv ("TONEWELL_FACTORY_DIR", factory.getFullPathName().toRawUTF8(), 1);
        const juce::File support (std::getenv ("TONEWELL_APP_SUPPORT"));
        const auto devices = support.getChildFile ("Quarrybell").getChildFile ("Tonewell").getChildFile ("Devices");
        devices.createDirectory();
        juce::File (tonewell::test::namFixturesDir()).getChildFile ("models/wavenet.nam").copyFileTo (devices.getChildFile ("Render.nam"));
    }

    ~RenderMachine()
    {
        if (previousFactory.empty())
            unsetenv ("TONEWELL_FACTORY_DIR");
        else
            setenv ("TONEWELL_FACTORY_DIR", previousFactory.c_str(), 1);
        factory.deleteRecursively();
    }

    juce::File factory { tonewell::test::uniqueTempFile ("tonewell-render-factory") };
    std::string previousFactory;
};

std::unique_ptr<juce::AudioPluginInstance> instantiate (juce::AudioPluginFormat& format, const juce::String& identifier)
{
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, identifier);
    if (types.isEmpty())
        return nullptr;
    juce::String error;
    auto instance = format.createInstanceFromDescription (*types[0], 48000.0, 2048, error);
    EXPECT_TRUE (error.isEmpty()) << error;
    return instance;
}

// The layouts the plug-in takes of mono in/mono out, mono in/stereo out and stereo/stereo.
std::vector<std::pair<int, int>> acceptedLayouts (juce::AudioPluginInstance& plugin)
{
    std::vector<std::pair<int, int>> accepted;
    const auto original = plugin.getBusesLayout();
    for (const auto& [ins, outs] : { std::pair { 1, 1 }, std::pair { 1, 2 }, std::pair { 2, 2 } })
        if (plugin.setBusesLayout (layoutOf (plugin, ins, outs)))
            accepted.emplace_back (ins, outs);
    plugin.setBusesLayout (original);
    return accepted;
}

// Prepares for one render as an export does (offline, the render's layout, rate and
// largest block), restores `state` when one is given and renders; checks every block, and
// that a render of the default settings sounds (turned knobs may well mute it).
void renderAndCheck (juce::AudioPluginInstance& plugin, const Render& r, const juce::MemoryBlock* state, bool defaults)
{
    SCOPED_TRACE (describe (r));
    plugin.releaseResources();
    ASSERT_TRUE (plugin.setBusesLayout (layoutOf (plugin, r.ins, r.outs)));
    plugin.setNonRealtime (true);
    const int prepared = juce::jmax (r.maxBlock, r.prepared);
    plugin.setRateAndBufferSizeDetails (r.rate, prepared);
    plugin.prepareToPlay (r.rate, prepared);
    if (state != nullptr)
        plugin.setStateInformation (state->getData(), (int) state->getSize());

    const auto result = renderOffline (plugin, r);
    std::printf ("[ render   ] %s%s: in %.4f out %.4f\n", describe (r).c_str(), defaults ? ", defaults" : "", result.inputRms,
                 result.outputRms);
    EXPECT_TRUE (result.firstFault.empty()) << result.firstFault;
    if (defaults)
        EXPECT_GT (result.outputRms, result.inputRms * 0.1) << "the render is silent";
}

// Renders with every accepted layout, two rates and three block patterns (all of the
// announced size, odd ones, all smaller than announced): every third one
// with every knob turned anew (the state saved after it), the next with the defaults
// restored, the next with the turned state restored. Then a second instance renders the
// saved states, as a later export of the session does.
void renderInALoop (juce::AudioPluginFormat& format, const juce::String& identifier)
{
    const RenderMachine machine;
    std::mt19937 random (30);
    std::vector<juce::MemoryBlock> states;
    {
        auto plugin = instantiate (format, identifier);
        ASSERT_NE (plugin, nullptr) << "could not load " << identifier;
        const auto layouts = acceptedLayouts (*plugin);
        ASSERT_FALSE (layouts.empty());
        std::string names;
        for (const auto& [ins, outs] : layouts)
            names += std::to_string (ins) + "/" + std::to_string (outs) + " ";
        std::printf ("[ layouts  ] %s\n", names.c_str());

        juce::MemoryBlock defaults;
        plugin->getStateInformation (defaults);
        states.push_back (defaults);
        int round = 0;
        for (const auto& [ins, outs] : layouts)
            for (double rate : { 48000.0, 44100.0 })
                for (int pattern : { 0, 1, 2 })
                {
                    const Render r { ins, outs, rate, 2048, pattern == 1, 2, pattern == 2 ? 8192 : 0 };
                    if (round % 3 == 1)
                    {
                        turnEveryKnob (*plugin, random);
                        renderAndCheck (*plugin, r, nullptr, false);
                        juce::MemoryBlock turned;
                        plugin->getStateInformation (turned);
                        states.push_back (turned);
                    }
                    else if (round % 3 == 2)
                        renderAndCheck (*plugin, r, &states.front(), true);
                    else
                        renderAndCheck (*plugin, r, &states.back(), states.size() == 1);
                    ++round;
                }
        plugin->releaseResources();
    }

    auto later = instantiate (format, identifier);
    ASSERT_NE (later, nullptr);
    const auto layouts = acceptedLayouts (*later);
    int round = 0;
    for (const auto& state : states)
    {
        const auto [ins, outs] = layouts[(size_t) round % layouts.size()];
        renderAndCheck (*later, { ins, outs, 48000.0, 2048, (round % 2) == 1, 1 }, &state, round == 0);
        ++round;
    }
    later->releaseResources();
}

// Keeps a plug-in binary mapped to the end of the program, so that a leak report names the
// plug-in's functions instead of an unloaded module.
void keepMapped (const juce::File& binary)
{
    ASSERT_NE (dlopen (binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_NODELETE), nullptr) << dlerror();
}

// The sanitized binaries are built as plain libraries, so the build tree holds only the
// real bundles; a test puts its binary into a bundle in a folder of its own, which goes
// with it: a link to the binary, and for LV2 the Turtle of the uninstrumented twin.
class BundleFolder
{
public:
    BundleFolder() { root.createDirectory(); }
    ~BundleFolder() { root.deleteRecursively(); }
    BundleFolder (const BundleFolder&) = delete;
    BundleFolder& operator= (const BundleFolder&) = delete;

    // The VST3 bundle (Contents/<architecture>/<name>.so).
    juce::File vst3 (const PluginBuild& build) const
    {
        const auto bundle = root.getChildFile (juce::String (build.name) + ".vst3");
        const auto architecture = bundle.getChildFile ("Contents/x86_64-linux");
        architecture.createDirectory();
        link (juce::File (build.vst3Binary), architecture.getChildFile (juce::String (build.name) + ".so"));
        return bundle;
    }

    // The folder holding the one LV2 bundle, to search.
    juce::File lv2 (const PluginBuild& build) const
    {
        const auto bundle = root.getChildFile (juce::String (build.name) + ".lv2");
        bundle.createDirectory();
        const juce::File binary (build.lv2Binary);
        link (binary, bundle.getChildFile (binary.getFileName()));
        const auto turtle = juce::File (build.lv2Twin).findChildFiles (juce::File::findFiles, false, "*.ttl");
        EXPECT_FALSE (turtle.isEmpty()) << "no Turtle in " << build.lv2Twin;
        for (const auto& file : turtle)
            EXPECT_TRUE (file.copyFileTo (bundle.getChildFile (file.getFileName())));
        return root;
    }

private:
    static void link (const juce::File& target, const juce::File& place)
    {
        EXPECT_TRUE (target.createSymbolicLink (place, true)) << place.getFullPathName();
    }

    const juce::File root { tonewell::test::uniqueTempFile ("tonewell-asan-bundles") };
};
} // namespace

class RenderUnderAsan : public ::testing::TestWithParam<PluginBuild>
{
};

TEST_P (RenderUnderAsan, Vst3RendersStayInTheirBuffers)
{
    const auto& build = GetParam();
    const hosted::ToleratedHostAssertion tolerated ("juce_VST3PluginFormat.cpp:3635");
    juce::VST3PluginFormat format;
    keepMapped (juce::File (build.vst3Binary));
    const BundleFolder bundles;
    renderInALoop (format, bundles.vst3 (build).getFullPathName());
}

TEST_P (RenderUnderAsan, Lv2RendersStayInTheirBuffers)
{
    const auto& build = GetParam();
    const hosted::ToleratedHostAssertion tolerated ("no assertion is expected");
    juce::LV2PluginFormat format;
    keepMapped (juce::File (build.lv2Binary));
    const BundleFolder bundles;
    const juce::FileSearchPath path (bundles.lv2 (build).getFullPathName());
    ASSERT_TRUE (format.searchPathsForPlugins (path, false, false).contains (build.lv2Uri));
    renderInALoop (format, build.lv2Uri);
}

// The validator's sequence (ValidatorSequence.h) on the sanitized builds.
TEST_P (RenderUnderAsan, Vst3PassesTheValidator)
{
    const auto& build = GetParam();
    const hosted::ToleratedHostAssertion tolerated ("juce_VST3PluginFormat.cpp:3635");
    juce::VST3PluginFormat format;
    keepMapped (juce::File (build.vst3Binary));
    const BundleFolder bundles;
    const auto bundle = bundles.vst3 (build);
    // The binary stays mapped under its own name (keepMapped), whichever link the host opens.
    hosted::runValidatorSequence ([&] { return instantiate (format, bundle.getFullPathName()); }, hosted::HostedFormat::vst3,
                                  juce::File (build.vst3Binary).getParentDirectory());
}

TEST_P (RenderUnderAsan, Lv2PassesTheValidator)
{
    const auto& build = GetParam();
    const hosted::ToleratedHostAssertion tolerated ("no assertion is expected");
    juce::LV2PluginFormat format;
    keepMapped (juce::File (build.lv2Binary));
    const BundleFolder bundles;
    const auto folder = bundles.lv2 (build);
    ASSERT_TRUE (format.searchPathsForPlugins (juce::FileSearchPath (folder.getFullPathName()), false, false).contains (build.lv2Uri));
    hosted::runValidatorSequence ([&] { return instantiate (format, build.lv2Uri); }, hosted::HostedFormat::lv2,
                                  juce::File (build.lv2Binary).getParentDirectory());
}

INSTANTIATE_TEST_SUITE_P (Sanitized, RenderUnderAsan, ::testing::ValuesIn (pluginBuilds), [] (const auto& info) {
    return juce::String (info.param.name).removeCharacters (" ").toStdString();
});
