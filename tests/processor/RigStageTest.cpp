// The amp stage around the rig player, through the whole processor: the device changes
// while audio plays, the level and boost in front of the player, and the scope data.
#include "RigProcessorFixture.h"
#include "RigProcessorRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace tw = tonewell;

namespace
{
using tonewell::test::play;
using tonewell::test::setPlain;
using tonewell::test::tick;
using tonewell::test::writePack;

constexpr double rate = 48000.0;
constexpr int blockSize = 256;
constexpr int span = 24000; // half a second per step
constexpr float quietGain = 0.2f;
constexpr float loudGain = 0.6f;
constexpr int waitMs = 2; // the message thread's turn after each block

// Two plain packs, one whose capture is not a model and one whose capture is missing.
void writePacks (const juce::File& devices)
{
    writePack (devices, "Quiet", tw::test::linearCapture (0, quietGain, 16));
    writePack (devices, "Loud", tw::test::linearCapture (0, loudGain, 16));
    writePack (devices, "Broken", "{ \"architecture\": \"Linear\", \"weights\": 7 }");
    writePack (devices, "Missing", {});
}

// Thirty quiet blocks at a time, until every load and fade is done.
void settle (tw::AmpProcessor& p)
{
    if (! tw::test::settle (p, { true, 0, 30, 600, waitMs }))
        ADD_FAILURE() << "the processor did not settle";
}

std::unique_ptr<tw::AmpProcessor> makeProcessor()
{
    tw::test::writePacksOnce (writePacks);
    return tw::test::ampOnlyRig (blockSize);
}

juce::File handCapture()
{
    static const auto file = []
    {
        auto f = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("rig-stage-hand.nam");
        f.replaceWithText (tw::test::linearCapture (0, 0.4f, 16));
        return f;
    }();
    return file;
}

std::vector<float> sine (int n)
{
    std::vector<float> x (static_cast<size_t> (n));
    for (int i = 0; i < n; ++i)
        x[static_cast<size_t> (i)] = 0.1f * static_cast<float> (std::sin (2.0 * M_PI * 200.0 * i / rate));
    return x;
}

float rms (const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += static_cast<double> (x[i]) * x[i];
    return static_cast<float> (std::sqrt (sum / static_cast<double> (std::max<size_t> (1, to - from))));
}

float largestStep (const std::vector<float>& x, size_t from = 1)
{
    float largest = 0.0f;
    for (size_t i = std::max<size_t> (1, from); i < x.size(); ++i)
        largest = std::max (largest, std::abs (x[i] - x[i - 1]));
    return largest;
}

float largestDifference (const std::vector<float>& a, const std::vector<float>& b, size_t from)
{
    float worst = 0.0f;
    for (size_t i = from; i < a.size(); ++i)
        worst = std::max (worst, std::abs (a[i] - b[i]));
    return worst;
}

// A device the stage can be asked to play: a pack by title, or the hand-loaded capture.
struct Device
{
    const char* pack; // nullptr: the capture loaded by hand
};

void choose (tw::AmpProcessor& p, const Device& device)
{
    if (device.pack != nullptr)
        tw::test::chooseDevice (p, device.pack);
    else
        p.loadCapture (handCapture());
}

// What the processor plays with only that device ever chosen.
std::vector<float> referenceOf (const Device& device, const std::vector<float>& input)
{
    auto p = makeProcessor();
    choose (*p, device);
    settle (*p);
    EXPECT_TRUE (p->getCaptureStatus().isEmpty()) << p->getCaptureStatus();
    return play (*p, input, [] (int) {});
}
} // namespace

// Each change of device while a sine plays: the old device plays on until the new one
// sounds, then the stage fades over. No step is larger than the louder device's own, no
// block drops out, the stage ends on the new device, and nothing allocates.
TEST (RigStage, ChangingTheDeviceWhilePlayingIsSmooth)
{
    const auto input = sine (span);
    const Device route[] = { { "Quiet" }, { "Loud" }, { "Quiet" }, { nullptr }, { "Loud" } };
    std::vector<std::vector<float>> references;
    for (const auto& device : route)
        references.push_back (referenceOf (device, input));
    ASSERT_GT (rms (references[1], span / 2, span), 2.5f * rms (references[0], span / 2, span));

    auto p = makeProcessor();
    choose (*p, route[0]);
    settle (*p);
    play (*p, input, [&] (int) { tick (*p, waitMs); });

    std::size_t allocations = 0;
    for (size_t step = 1; step < std::size (route); ++step)
    {
        SCOPED_TRACE (route[step].pack != nullptr ? route[step].pack : "capture loaded by hand");
        const auto& from = references[step - 1];
        const auto& to = references[step];
        const auto out = play (*p, input, [&] (int block) {
            if (block == 4)
                choose (*p, route[step]);
            tick (*p, waitMs);
        }, &allocations);

        EXPECT_LT (largestStep (out, blockSize), 1.05f * std::max (largestStep (from, blockSize), largestStep (to, blockSize)));
        const float floor = 0.8f * std::min (rms (from, span / 2, span), rms (to, span / 2, span));
        for (size_t b = 1; b < out.size() / blockSize; ++b)
            ASSERT_GT (rms (out, b * blockSize, (b + 1) * blockSize), floor) << "block " << b << " drops out";
        EXPECT_LT (largestDifference (out, to, 3 * out.size() / 4), 1e-4f * rms (to, span / 2, span));
        EXPECT_TRUE (p->getCaptureStatus().isEmpty()) << p->getCaptureStatus();
    }
    if (tonewell::test::AllocationCounter::isActive())
    {
        EXPECT_EQ (allocations, 0u);
    }
}

// A pack whose capture cannot be read or is not a model is refused in plain words while
// the device that played goes on without a break.
TEST (RigStage, AnUnplayablePackKeepsTheOldOutput)
{
    const auto input = sine (span);
    const auto quiet = referenceOf ({ "Quiet" }, input);
    for (const char* pack : { "Broken", "Missing" })
    {
        SCOPED_TRACE (pack);
        auto p = makeProcessor();
        choose (*p, { "Quiet" });
        settle (*p);
        play (*p, input, [&] (int) { tick (*p, waitMs); });
        const auto out = play (*p, input, [&] (int block) {
            if (block == 50)
                choose (*p, { pack });
            tick (*p, waitMs);
        });
        EXPECT_LT (largestDifference (out, quiet, span / 2), 1e-5f);
        settle (*p);
        EXPECT_TRUE (p->getCaptureStatus().contains ("was not loaded")) << p->getCaptureStatus();
        EXPECT_LT (largestDifference (play (*p, input, [] (int) {}), quiet, span / 2), 1e-5f);
    }
}

// The level glides to its target within a block, the boost over 20 ms, -100 dB silences;
// none of them clicks.
TEST (RigStage, LevelAndBoostRampInFrontOfThePlayer)
{
    const auto input = sine (4800);
    auto p = makeProcessor();
    choose (*p, { "Loud" });
    settle (*p);
    const auto loud = play (*p, input, [] (int) {});
    const float loudRms = rms (loud, 2400, 4800);

    const struct
    {
        float level, boostDb, gain;
        int glide;
    } cases[] = { { 0.1f, 0.0f, 0.1f, blockSize }, { 1.0f, 6.0f, 1.9952623f, 960 }, { 1.0f, -100.0f, 0.0f, 960 },
                  { 1.0f, 0.0f, 1.0f, 960 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.level) + " / " + std::to_string (c.boostDb) + " dB");
        p->getAmpLevelGain().setTarget (c.level);
        p->getAmpOffsetGain().setDb (c.boostDb);
        const auto out = play (*p, input, [] (int) {});
        EXPECT_NEAR (rms (out, 2400, 4800), c.gain * loudRms, 0.01f * loudRms);
        EXPECT_LT (largestStep (out), 1.05f * std::max (1.0f, c.gain) * largestStep (loud));
        const float afterGlide = rms (out, static_cast<size_t> (c.glide), static_cast<size_t> (c.glide + 480));
        EXPECT_NEAR (afterGlide, c.gain * loudRms, 0.05f * loudRms) << "reached after the glide";
        if (c.gain == 0.0f)
        {
            EXPECT_EQ (rms (out, static_cast<size_t> (c.glide) + 64, 4800), 0.0f);
        }
        p->getAmpLevelGain().setTarget (1.0f);
        p->getAmpOffsetGain().setDb (0.0f);
        play (*p, input, [] (int) {});
    }
}

// The scope rings hold the stage's last 2048 input and output samples of channel 0 (the
// capture's gain apart, and at the level the processor plays), written whole between
// blocks, and the envelope's level match settles at input over output.
TEST (RigStage, ScopeAndEnvelopeFollowTheStage)
{
    auto p = makeProcessor();
    choose (*p, { "Loud" });
    settle (*p);
    const auto& monitor = p->getAmpMonitor();
    constexpr int ring = tw::dsp::AmpMonitor::ringLength;
    std::vector<float> in (ring), ringOut (ring);
    // Between blocks no write is in progress, so the rings copy whole.
    const auto out = play (*p, sine (96000), [&] (int) { ASSERT_TRUE (monitor.copyRings (in.data(), ringOut.data())); });

    float worst = 0.0f;
    for (int i = 0; i < ring; ++i)
        worst = std::max (worst, std::abs (ringOut[(size_t) i] - loudGain * in[(size_t) i]));
    EXPECT_LT (worst, 1e-6f);
    EXPECT_NEAR (rms (ringOut, 0, ring), rms (out, out.size() - ring, out.size()), 0.02f * rms (out, out.size() - ring, out.size()))
        << "the output ring is the stage's output";
    EXPECT_NEAR (monitor.rmsRatio(), 1.0f / loudGain, 0.01f / loudGain);
    EXPECT_GE (monitor.bucketsDone(), 96000 / monitor.bucketLength());
}
