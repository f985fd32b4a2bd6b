// Device packs written by the test, selected through the device parameter and played by
// the whole processor; their captures' alignment is measured in the background.
#include "RigProcessorFixture.h"
#include "RigProcessorRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace tw = tonewell;

namespace
{
using tonewell::test::largestDifference;
using tonewell::test::play;
using tonewell::test::setPlain;
using tonewell::test::writePack;

constexpr double rate = 48000.0;

// Packs beside and in the user's device folder.
void writePacks (const juce::File& devices)
{
    devices.getParentDirectory().getChildFile ("outside.nam").replaceWithText (tw::test::linearCapture (0, 1.0f, 32));
    writePack (devices, "Clean", tw::test::linearCapture (0, 0.5f, 32));
    writePack (devices, "Dirty", tw::test::linearCapture (5, -0.25f, 32));
    writePack (devices, "Escape", {}, "../../outside.nam");
    writePack (devices, "Broken", "{ \"architecture\": \"Linear\", \"weights\": 7 }");
    writePack (devices, "Cabinet", tw::test::linearCapture (0, 1.0f, 32), "models/amp.nam", "ir");
}

std::unique_ptr<tw::AmpProcessor> makeProcessor()
{
    tw::test::writePacksOnce (writePacks);
    return tw::test::ampOnlyRig (256);
}

// The player asks for its models while audio runs, so every round plays a quiet block;
// the first rounds leave time for the stage to fade over.
void settle (tw::AmpProcessor& p)
{
    tw::test::settle (p, { true, 30 });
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
        tw::test::chooseDevice (*p, step.pack);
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
    tw::test::chooseDevice (*p, "Dirty");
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
        tw::test::chooseDevice (*p, round == 1 ? "Clean" : "Dirty");
        p->timerCallback();
        p->timerCallback();
        p.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    }
    SUCCEED();
}
