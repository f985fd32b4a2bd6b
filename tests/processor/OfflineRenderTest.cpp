// Offline renders that begin right after a change, before the processor's tick has looked
// at it: a host that sets a control, restores a state or prepares and bounces at once
// must hear the new sound in the bounce, as a render made after everything settled does.
#include "RigProcessorFixture.h"
#include "RigProcessorRun.h"
#include "processor/ProductEngine.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <thread>
#include <vector>

namespace tw = tonewell;

namespace
{
using tonewell::test::setPlain;
using tonewell::test::writePack;

// Two packs 20 dB apart; the stand-in that plays before any pack sounds is at unity.
void writePacks (const juce::File& devices)
{
    writePack (devices, "Loud", tw::test::linearCapture (0, 0.5f, 32));
    writePack (devices, "Soft", tw::test::linearCapture (0, 0.05f, 32));
}

constexpr double loudDb = -6.02;
constexpr double softDb = -26.02;

std::vector<float> noise (int n)
{
    std::mt19937 random (11);
    std::uniform_real_distribution<float> d (-0.2f, 0.2f);
    std::vector<float> x (static_cast<size_t> (n));
    for (auto& v : x)
        v = d (random);
    return x;
}

// An amp product in small: its channel control picks the pack from its engine on the tick,
// as the amp products' channels do (channel 1 the loud pack, 0 the soft one). The name is
// the rig's, so that it reads the rig's device folder.
class ChannelEngine final : public tw::ProductEngine
{
public:
    explicit ChannelEngine (tw::ProcessorFace& owner) : processor (owner) {}

    void update() override
    {
        auto& tree = processor.getParameterTree();
        const juce::String title = tree.getRawParameterValue ("test_channel")->load() > 0.5f ? "Loud" : "Soft";
        const auto& packs = processor.getCapturedBlock().packs;
        for (int i = 0; i < packs.size(); ++i)
            if (packs[i].title == title)
            {
                auto* device = tree.getParameter ("preamp_device");
                const float value = device->convertTo0to1 ((float) i);
                if (device->getValue() != value)
                    device->setValueNotifyingHost (value);
            }
    }

    void resync() override {}

private:
    tw::ProcessorFace& processor;
};

const tw::Product& ampWithChannels()
{
    static const tw::Product product = [] {
        tw::Product p = tw::rigProduct();
        p.extendLayout = [] (const tw::Product&, juce::AudioProcessorValueTreeState::ParameterLayout& layout) {
            layout.add (std::make_unique<juce::AudioParameterInt> (juce::ParameterID { "test_channel", 1 }, "Channel", 0, 1, 0));
        };
        p.makeEngine = [] (tw::ProcessorFace& owner) -> std::unique_ptr<tw::ProductEngine> { return std::make_unique<ChannelEngine> (owner); };
        return p;
    }();
    return product;
}

// The output's level against the input's, in dB, over each stretch of `window` samples
// from `from` to the end.
std::vector<double> levelsDb (const std::vector<float>& in, const std::vector<float>& out, size_t from, size_t window)
{
    std::vector<double> levels;
    for (size_t start = from; start + window <= in.size(); start += window)
    {
        double a = 0.0, b = 0.0;
        for (size_t i = start; i < start + window; ++i)
        {
            a += (double) in[i] * in[i];
            b += (double) out[i] * out[i];
        }
        levels.push_back (10.0 * std::log10 ((b + 1e-30) / (a + 1e-30)));
    }
    return levels;
}

// The level over the last quarter, once a device change has faded over.
double endLevelDb (const std::vector<float>& in, const std::vector<float>& out)
{
    return levelsDb (in, out, in.size() * 3 / 4, in.size() / 4).front();
}

// Compares two renders stretch by stretch.
void expectSameLevels (const std::vector<float>& in, const std::vector<float>& heard, const std::vector<float>& wanted)
{
    const auto a = levelsDb (in, heard, 0, 2048);
    const auto b = levelsDb (in, wanted, 0, 2048);
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR (a[i], b[i], 0.5) << "samples from " << i * 2048;
}

// The rig with the amp stage alone, told to render offline and prepared as an export
// prepares it; no tick has run.
std::unique_ptr<tw::AmpProcessor> offlineRig (double rate, int block, const tw::Product& product = tw::rigProduct())
{
    tw::test::writePacksOnce (writePacks);
    auto p = tw::test::ampOnlyRig (product, rate, block);
    p->setNonRealtime (true);
    p->prepareToPlay (rate, block);
    return p;
}

// Ticks until the pack titled `title` plays and its loads are done; an amp product gets
// there through its channel.
void settleOn (tw::AmpProcessor& p, const juce::String& title)
{
    if (p.getParameterTree().getParameter ("test_channel") != nullptr)
    {
        setPlain (p, "test_channel", title == "Loud" ? 1.0f : 0.0f);
        ASSERT_TRUE (tw::test::settle (p, { true, 30 }));
        ASSERT_EQ (p.getCapturedBlock().selectedName, title);
    }
    else
        tw::test::selectPack (p, title, { true, 30 });
    ASSERT_EQ (p.capturesPending(), 0);
}

// The input rendered on a thread of its own, as a host's export renders. This (the
// message) thread has run no tick since the change and runs its loop only once the render
// has begun, as a busy message thread would.
std::vector<float> renderAtOnce (tw::AmpProcessor& p, const std::vector<float>& input)
{
    std::vector<float> out;
    std::atomic<bool> done { false };
    std::thread renderer ([&] {
        out = tw::test::play (p, input);
        done = true;
    });
    while (! done)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    renderer.join();
    return out;
}

// Takes a change up as a host that waits before it renders would let it: the restore
// handed to the message thread has run and ticks have looked at what it asks for.
void letTheTickTakeItUp (tw::AmpProcessor& p)
{
    while (p.restoreOnItsWay())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    p.timerCallback();
    p.timerCallback();
}

// Where and how long a render plays, and the product.
struct Render
{
    double rate = 48000.0;
    int block = 2048;
    int blocks = 8;
    const tw::Product* product = &tw::rigProduct();
};

// A render right after a change sounds as one whose change the tick had taken up first:
// it moves to what the change asks for within the device's own switch-over, however late
// the message thread comes (without the wait it played the sound before the change to
// its end), and ends at the level of a settled render of the new pack. `played` is where
// the instance played, settled on the soft pack, before the change (none for a new one).
void expectTheRenderFollowsTheChange (const Render& r, const std::optional<Render>& played,
                                      const std::function<void (tw::AmpProcessor&)>& change, double settledDb)
{
    const auto input = noise (r.blocks * r.block);
    auto render = [&] (bool tickFirst) {
        auto p = offlineRig (played ? played->rate : r.rate, played ? played->block : r.block, *r.product);
        if (played)
        {
            settleOn (*p, "Soft");
            const auto before = noise (played->blocks * played->block);
            EXPECT_NEAR (endLevelDb (before, renderAtOnce (*p, before)), softDb, 0.5) << "settled on the soft pack";
            p->releaseResources();
            p->setRateAndBufferSizeDetails (r.rate, r.block);
            p->prepareToPlay (r.rate, r.block);
        }
        change (*p);
        if (tickFirst)
            letTheTickTakeItUp (*p);
        return renderAtOnce (*p, input);
    };
    const auto heard = render (false);
    EXPECT_NEAR (endLevelDb (input, heard), settledDb, 0.5) << "the end of the render right after the change";
    expectSameLevels (input, heard, render (true));
}
} // namespace

// A change just before the render, on the host's message thread or its own: the device
// control, a saved state restored, a new instance given its session's state, the channel
// an amp product's engine steers the device from.
TEST (OfflineRender, TheRenderAfterAChangePlaysWhatTheChangeAsksFor)
{
    constexpr double rate = 48000.0;
    constexpr int block = 2048;

    juce::MemoryBlock loudState;
    {
        auto saved = offlineRig (rate, block);
        settleOn (*saved, "Loud");
        saved->getStateInformation (loudState);
        const auto input = noise (8 * block);
        ASSERT_NEAR (endLevelDb (input, renderAtOnce (*saved, input)), loudDb, 0.5) << "settled on the loud pack";
    }

    struct Case
    {
        const char* what;
        Render render;
        std::optional<Render> played;
        std::function<void (tw::AmpProcessor&)> change;
    };
    const auto restore = [&loudState] (tw::AmpProcessor& p) { p.setStateInformation (loudState.getData(), (int) loudState.getSize()); };
    const auto chooseLoud = [] (tw::AmpProcessor& p) { setPlain (p, "preamp_device", (float) tw::test::indexOf (p, "Loud")); };
    const Render same { rate, block };
    const Render longBlocksAt44k { 44100.0, 8192 };
    const Render amp { rate, block, 8, &ampWithChannels() };
    const Case cases[] = {
        { "the device control set on the message thread", same, same, chooseLoud },
        { "the device control set on the host's thread", same, same,
          [&] (tw::AmpProcessor& p) { std::thread ([&] { chooseLoud (p); }).join(); } },
        { "a state restored on the message thread", same, same, restore },
        { "a state restored on the host's thread", same, same, [&] (tw::AmpProcessor& p) { std::thread ([&] { restore (p); }).join(); } },
        { "prepared at another rate for long blocks, a state restored", longBlocksAt44k, same, restore },
        { "a new instance given the saved state", same, std::nullopt, restore },
        { "an amp product's channel control", amp, amp, [] (tw::AmpProcessor& p) { setPlain (p, "test_channel", 1.0f); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        expectTheRenderFollowsTheChange (c.render, c.played, c.change, loudDb);
    }
}

// A new instance prepared for long blocks at another rate than its captures' and rendered
// at once with its defaults: the pack its device control names plays as in one that has
// settled first.
TEST (OfflineRender, ANewInstanceRendersItsDefaultsAtOnce)
{
    constexpr double rate = 44100.0;
    constexpr int block = 8192;
    const auto input = noise (8 * block);

    auto settled = offlineRig (rate, block);
    ASSERT_TRUE (tw::test::settle (*settled, { true, 30 }));
    ASSERT_TRUE (settled->getCapturedBlock().selectedName.isNotEmpty());
    const double wanted = endLevelDb (input, renderAtOnce (*settled, input));
    ASSERT_TRUE (std::abs (wanted - loudDb) < 1.0 || std::abs (wanted - softDb) < 1.0) << wanted << " dB: no pack plays";

    expectTheRenderFollowsTheChange ({ rate, block }, std::nullopt, [] (tw::AmpProcessor&) {}, wanted);
}

namespace
{
// The rig without its default drawn cabinet, so that the test's response is the one heard.
const tw::Product& rigWithoutDefaultCabinet()
{
    static const tw::Product product = [] {
        tw::Product p = tw::rigProduct();
        p.defaultCabText = nullptr;
        return p;
    }();
    return product;
}

// A flat cabinet response (one click), as a 24-bit WAV file's bytes.
juce::MemoryBlock flatResponse (double rate)
{
    juce::AudioBuffer<float> response (1, 256);
    response.clear();
    response.setSample (0, 0, 0.5f);
    juce::MemoryBlock bytes;
    auto* stream = new juce::MemoryOutputStream (bytes, false);
    std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (stream, rate, 1, 24, {}, 0));
    writer->writeFromAudioSampleBuffer (response, 0, response.getNumSamples());
    writer.reset();
    return bytes;
}

// How bright each stretch of 2048 samples is: its first difference against itself, in dB.
// A cut cabinet keeps its weighted level, so its colour is what tells.
std::vector<double> brightnessDb (const std::vector<float>& out)
{
    std::vector<float> difference (out.size(), 0.0f);
    for (size_t i = 1; i < out.size(); ++i)
        difference[i] = out[i] - out[i - 1];
    return levelsDb (out, difference, 0, 2048);
}
} // namespace

// The cabinet's low-pass is built into its response on the tick, and the response goes in
// once the convolver's cross-fade from the prepare has ended: a render right after the
// cut is switched on turns dull as one whose tick had come first, where it stayed as bright
// as the flat response to its end.
TEST (OfflineRender, TheRenderAfterACabinetCutPlaysTheCutResponse)
{
    constexpr double rate = 48000.0;
    constexpr int block = 2048;
    const auto input = noise (8 * block);
    const auto response = flatResponse (rate);

    auto render = [&] (bool tickFirst, std::vector<double>& before) {
        auto p = tw::test::ampOnlyRig (rigWithoutDefaultCabinet(), rate, block, { { "preamp_on", 0.0f }, { "cab_on", 1.0f } });
        p->setNonRealtime (true);
        auto state = p->getParameterTree().state;
        state.setProperty ("cab_ir_user", p->storeUserIr (response), nullptr);
        state.setProperty ("cab_ir_name", "Flat", nullptr);
        letTheTickTakeItUp (*p);
        before = brightnessDb (renderAtOnce (*p, input));
        p->releaseResources();
        p->prepareToPlay (rate, block);
        setPlain (*p, "cab_lpf_hz", 1200.0f);
        setPlain (*p, "cab_lpf_on", 1.0f);
        if (tickFirst)
            letTheTickTakeItUp (*p);
        return brightnessDb (renderAtOnce (*p, input));
    };
    std::vector<double> flat, flatAgain;
    const auto heard = render (false, flat);
    const auto wanted = render (true, flatAgain);
    // Noise through a 1.2 kHz low-pass is far duller than through the flat response.
    EXPECT_LT (heard.back(), flat.back() - 10.0);
    for (size_t i = 0; i < heard.size(); ++i)
        EXPECT_NEAR (heard[i], wanted[i], 0.5) << "samples from " << i * 2048;
}
