// Device packs written by the test, selected through the device parameter and played by
// the whole processor; their captures' alignment is measured in the background.
#include "RigProcessorFixture.h"
#include "devices/DeviceLibrary.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace tw = tonewell;

namespace
{
using tonewell::test::setPlain;

constexpr double rate = 48000.0;



void writePack (const juce::File& devices, const juce::String& name, const std::string& member,
                const std::string& capture, const std::string& kind = "nam")
{
    const auto folder = devices.getChildFile (name);
    folder.getChildFile ("models").createDirectory();
    if (! capture.empty())
        folder.getChildFile ("models/amp.nam").replaceWithText (capture);
    const nlohmann::json rig = {
        { "format", "toneset" },
        { "name", name.toStdString() },
        { "rig_id", name.toStdString() },
        { "chain", { { { "kind", kind }, { "slot", "amp" }, { "files", { { { "file", member } } } } } } }
    };
    folder.getChildFile ("rig.json").replaceWithText (rig.dump());
}

// Packs in the user's device folder of this test process, written once before the first
// processor scans them.
void writePacks()
{
    static bool written = false;
    if (written)
        return;
    written = true;
    const auto devices = tw::device::DeviceLibrary::devicesFolder (tw::productName (tw::rigProduct()));
    devices.createDirectory();
    devices.getParentDirectory().getChildFile ("outside.nam").replaceWithText (tw::test::linearCapture (0, 1.0f, 32));
    writePack (devices, "Clean", "models/amp.nam", tw::test::linearCapture (0, 0.5f, 32));
    writePack (devices, "Dirty", "models/amp.nam", tw::test::linearCapture (5, -0.25f, 32));
    writePack (devices, "Escape", "../../outside.nam", {});
    writePack (devices, "Broken", "models/amp.nam", "{ \"architecture\": \"Linear\", \"weights\": 7 }");
    writePack (devices, "Cabinet", "models/amp.nam", tw::test::linearCapture (0, 1.0f, 32), "ir");
}

std::unique_ptr<tw::AmpProcessor> makeProcessor()
{
    writePacks();
    return tw::test::ampOnlyRig (256);
}

int indexOf (tw::AmpProcessor& p, const juce::String& title)
{
    p.timerCallback(); // the first tick reads the library
    const auto& packs = p.getCapturedBlock().packs;
    for (int i = 0; i < packs.size(); ++i)
        if (packs[i].title == title)
            return i;
    ADD_FAILURE() << "no pack " << title;
    return 0;
}

// The player asks for its models while audio runs, so every round plays a quiet block;
// the first rounds leave time for the stage to fade over.
void settle (tw::AmpProcessor& p)
{
    juce::AudioBuffer<float> quiet (2, 256);
    juce::MidiBuffer midi;
    for (int i = 0; i < 500; ++i)
    {
        quiet.clear();
        p.processBlock (quiet, midi);
        p.timerCallback();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
        const auto& block = p.getCapturedBlock();
        if (i >= 30 && p.capturesPending() == 0 && ! block.fitRunning && block.fitQueue.empty() && ! block.player.jobInFlight)
            break;
    }
    ASSERT_EQ (p.capturesPending(), 0);
}

std::vector<float> noise (int n)
{
    std::mt19937 random (3);
    std::uniform_real_distribution<float> d (-0.1f, 0.1f);
    std::vector<float> x (static_cast<size_t> (n));
    for (auto& v : x)
        v = d (random);
    return x;
}

// Plays the input on both channels and returns the left output.
std::vector<float> play (tw::AmpProcessor& p, const std::vector<float>& input)
{
    std::vector<float> out (input.size());
    juce::MidiBuffer midi;
    for (size_t start = 0; start < input.size(); start += 256)
    {
        const int n = static_cast<int> (std::min<size_t> (256, input.size() - start));
        juce::AudioBuffer<float> buffer (2, n);
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, input.data() + start, n);
        p.processBlock (buffer, midi);
        std::copy (buffer.getReadPointer (0), buffer.getReadPointer (0) + n, out.begin() + static_cast<long> (start));
    }
    return out;
}

// Largest difference over the second half (after the device's crossfade).
float largestDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    float worst = 0.0f;
    for (size_t i = a.size() / 2; i < a.size(); ++i)
        worst = std::max (worst, std::abs (a[i] - b[i]));
    return worst;
}

// What the processor plays with the capture loaded as a loose file instead of a pack.
std::vector<float> referenceOutput (const std::string& capture, const std::vector<float>& input)
{
    auto p = makeProcessor();
    settle (*p);
    const auto file = juce::File::createTempFile (".nam");
    file.replaceWithText (capture);
    p->loadCapture (file);
    settle (*p);
    const auto out = play (*p, input);
    file.deleteFile();
    return out;
}
} // namespace

TEST (RigDevice, TheDeviceParameterSelectsThePackThatPlays)
{
    auto p = makeProcessor();
    const auto input = noise (24000);
    const auto clean = referenceOutput (tw::test::linearCapture (0, 0.5f, 32), input);
    const auto dirty = referenceOutput (tw::test::linearCapture (5, -0.25f, 32), input);
    ASSERT_GT (largestDifference (clean, dirty), 0.01f);

    struct Step
    {
        const char* pack;
        const std::vector<float>& expected;
        bool refused;
    };
    // A pack that would read outside its folder, one whose capture is not a model and one
    // without a capture rig are refused with a message; the device that played goes on.
    const Step steps[] = { { "Clean", clean, false }, { "Dirty", dirty, false }, { "Escape", dirty, true },
                           { "Broken", dirty, true }, { "Cabinet", dirty, true }, { "Clean", clean, false } };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.pack);
        setPlain (*p, "preamp_device", static_cast<float> (indexOf (*p, step.pack)));
        settle (*p);
        EXPECT_EQ (p->getCapturedBlock().selectedName, step.pack);
        EXPECT_EQ (p->getCaptureStatus().isNotEmpty(), step.refused) << p->getCaptureStatus();
        play (*p, input);
        EXPECT_LT (largestDifference (play (*p, input), step.expected), 1e-6f);
    }
}

TEST (RigDevice, UnstatedCapturesAreMeasuredInTheBackground)
{
    auto p = makeProcessor();
    setPlain (*p, "preamp_device", static_cast<float> (indexOf (*p, "Dirty")));
    settle (*p);
    const auto& matches = p->getCapturedBlock().currentMatches().cleanMatches;
    ASSERT_EQ (matches.count ("models/amp.nam"), 1u);
    EXPECT_EQ (matches.at ("models/amp.nam").lagSamples, 5);
    EXPECT_TRUE (matches.at ("models/amp.nam").inverted);
}

// The processor goes while a capture is being built and a measurement runs: the late
// results find it gone.
TEST (RigDevice, DestroyedWhileLoadingAndMeasuring)
{
    for (int round = 0; round < 3; ++round)
    {
        auto p = makeProcessor();
        setPlain (*p, "preamp_device", static_cast<float> (indexOf (*p, round == 1 ? "Clean" : "Dirty")));
        p->timerCallback();
        p->timerCallback();
        p.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    }
    SUCCEED();
}
