// Fresh instances of every plug-in, in both formats, prepared for an offline render while
// the plug-in's own message thread ticks (the plug-in carries its own JUCE, whose message
// thread is not this one: to the plug-in, JUCE's hosting prepares on a host's thread, here
// as JUCE's hosting wants it, on the host's message thread): the latency the host reads right
// after (over LV2, from the port the first block writes) is where an impulse sent through the
// first blocks comes out.
#include "HostedPlugin.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

using namespace hosted;

namespace
{
constexpr double freshRate = 48000.0;
constexpr int freshBlock = 512;
constexpr int impulseAt = 4 * freshBlock; // once the switched stages have faded

// What a host reads from a VST3 plug-in's own processor interface (JUCE's hosting keeps the
// latency it read before activating the plug-in until its message loop takes a report).
int vst3Latency (juce::AudioPluginInstance& plugin)
{
    struct Visitor final : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = static_cast<Steinberg::Vst::IComponent*> (client.getIComponentPtr()); }
        Steinberg::Vst::IComponent* component = nullptr;
    } visitor;
    plugin.getExtensions (visitor);
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    if (visitor.component == nullptr
        || visitor.component->queryInterface (Steinberg::Vst::IAudioProcessor::iid, (void**) &processor) != Steinberg::kResultOk
        || processor == nullptr)
        return -1;
    const auto latency = (int) processor->getLatencySamples();
    processor->release();
    return latency;
}

struct HeardImpulse
{
    int read = -1;
    int landed = -1;
    float peak = 0.0f;
};

// Prepares, reads the latency and renders the impulse, as a host starting an export does.
HeardImpulse render (juce::AudioPluginInstance& plugin, bool lv2)
{
    HeardImpulse heard;
    plugin.setNonRealtime (true);
    plugin.setPlayConfigDetails (2, 2, freshRate, freshBlock);
    plugin.prepareToPlay (freshRate, freshBlock);
    if (! lv2)
        heard.read = vst3Latency (plugin);
    // Once prepared (JUCE's LV2 host drops a value set before): only the limiter, whose
    // latency the chain keeps whether it runs or not, stays in the path.
    for (const char* name : { "Cabinet", "Reverb", "Delay", "Amp", "Comp" })
        if (auto* parameter = switchNamed (plugin, name))
            parameter->setValueNotifyingHost (0.0f);

    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, freshBlock);
    std::vector<float> out;
    for (int b = 0; b < 8; ++b)
    {
        buffer.clear();
        if (b * freshBlock == impulseAt)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, 0, 0.5f);
        plugin.processBlock (buffer, midi);
        if (lv2 && b == 0)
            heard.read = plugin.getLatencySamples(); // the port the first block wrote
        for (int i = 0; i < freshBlock; ++i)
            out.push_back (buffer.getSample (0, i));
    }
    for (int i = impulseAt; i < (int) out.size(); ++i)
        if (std::fabs (out[(size_t) i]) > heard.peak)
        {
            heard.peak = std::fabs (out[(size_t) i]);
            heard.landed = i - impulseAt;
        }
    plugin.releaseResources();
    return heard;
}

void expectImpulseAtLatencyRead (const PluginBuild& build, bool lv2)
{
    Formats formats;
    auto plugin = formats.load (build, lv2);
    ASSERT_NE (plugin, nullptr);
    const auto heard = render (*plugin, lv2);

    EXPECT_EQ (heard.read, 63); // the limiter's look-ahead and oversampling filter at 48 kHz
    EXPECT_GT (heard.peak, 0.2f);
    EXPECT_EQ (heard.landed, heard.read);
}
} // namespace

class FreshInstanceLatency : public ::testing::TestWithParam<PluginBuild>
{
};

TEST_P (FreshInstanceLatency, Vst3ImpulseLandsAtTheLatencyReadRightAfterPrepare)
{
    // The plug-in reports its latency from its own message thread, which JUCE's VST3 host
    // asserts on although the report arrives.
    const ToleratedHostAssertion tolerated ("juce_VST3PluginFormat.cpp:3635");
    expectImpulseAtLatencyRead (GetParam(), false);
}

TEST_P (FreshInstanceLatency, Lv2ImpulseLandsAtTheLatencyItsFirstBlockReports)
{
    expectImpulseAtLatencyRead (GetParam(), true);
}

INSTANTIATE_TEST_SUITE_P (Bundle, FreshInstanceLatency, ::testing::ValuesIn (pluginBuilds), [] (const auto& info) {
    return juce::String (info.param.name).removeCharacters (" ").toStdString();
});
