// A device pack whose two captures lie on a swept gain control, selected through the
// device parameter and played by the whole processor through the rig player.
#include "AllocationCounter.h"
#include "RigProcessorFixture.h"
#include "RigProcessorRun.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <memory>
#include <vector>

namespace tw = tonewell;

namespace
{
using tonewell::test::largestDifference;
using tonewell::test::setPlain;

constexpr double rate = 48000.0;
constexpr int blockSize = 256;
constexpr float quietGain = 0.2f; // the capture at the bottom of the sweep
constexpr float loudGain = 0.6f;  // the capture at its top

// Waiting for loads runs the timer and the message loop only.
const tw::test::Settling idle { false };

// The pack: "gain" swept over ten steps, captured at 0 and at 10.
void writeSweptPack (const juce::File& devices)
{
    const auto folder = devices.getChildFile ("Swept");
    folder.getChildFile ("models").createDirectory();
    folder.getChildFile ("models/quiet.nam").replaceWithText (tw::test::linearCapture (0, quietGain, 16));
    folder.getChildFile ("models/loud.nam").replaceWithText (tw::test::linearCapture (0, loudGain, 16));
    const nlohmann::json files = { { { "file", "models/quiet.nam" }, { "settings", { { "gain", "0" } } } },
                                   { { "file", "models/loud.nam" }, { "settings", { { "gain", "10" } } } } };
    const nlohmann::json controls = { { { "name", "gain" }, { "role", "gain" }, { "values", { "0", "10" } }, { "sweep", 10 } } };
    const nlohmann::json rig = {
        { "format", "toneset" },
        { "name", "Swept" },
        { "rig_id", "swept" },
        { "chain", { { { "kind", "nam" }, { "slot", "amp" }, { "files", files }, { "controls", controls } } } }
    };
    folder.getChildFile ("rig.json").replaceWithText (rig.dump());
}

std::unique_ptr<tw::AmpProcessor> makeProcessor()
{
    tw::test::writePacksOnce (writeSweptPack);
    return tw::test::ampOnlyRig (blockSize, { { "preamp_smooth", 1.0f }, { "preamp_gain", 5.0f } });
}

void selectSwept (tw::AmpProcessor& p)
{
    tw::test::selectPack (p, "Swept", idle);
    ASSERT_EQ (p.capturesPending(), 0);
}

std::vector<float> sine (int n, double hz = 200.0)
{
    std::vector<float> x (static_cast<size_t> (n));
    for (int i = 0; i < n; ++i)
        x[static_cast<size_t> (i)] = 0.1f * static_cast<float> (std::sin (2.0 * M_PI * hz * i / rate));
    return x;
}

// Plays until two rounds in a row sound the same (the player loads the models it needs
// while it plays and glides to the new blend) and returns the last round.
std::vector<float> playSettled (tw::AmpProcessor& p, const std::vector<float>& input)
{
    auto last = tw::test::play (p, input, [&] (int) { tw::test::tick (p); });
    for (int round = 0; round < 40; ++round)
    {
        auto next = tw::test::play (p, input, [&] (int) { tw::test::tick (p); });
        const bool same = largestDifference (next, last) < 1e-7f;
        last = std::move (next);
        if (same)
            break;
    }
    return last;
}

std::vector<float> atKnob (tw::AmpProcessor& p, float knob, const std::vector<float>& input)
{
    setPlain (p, "preamp_gain", knob);
    return playSettled (p, input);
}

float rms (const std::vector<float>& x)
{
    double sum = 0.0;
    for (size_t i = x.size() / 2; i < x.size(); ++i)
        sum += static_cast<double> (x[i]) * x[i];
    return static_cast<float> (std::sqrt (sum / static_cast<double> (x.size() - x.size() / 2)));
}

// a * x + b * y
std::vector<float> mix (float a, const std::vector<float>& x, float b, const std::vector<float>& y)
{
    std::vector<float> out (x.size());
    for (size_t i = 0; i < x.size(); ++i)
        out[i] = a * x[i] + b * y[i];
    return out;
}

float largestStep (const std::vector<float>& x)
{
    float largest = 0.0f;
    for (size_t i = 1; i < x.size(); ++i)
        largest = std::max (largest, std::abs (x[i] - x[i - 1]));
    return largest;
}
} // namespace

// The gain knob moves along the sweep: at its ends one capture sounds alone, between
// them the two captures in proportion.
TEST (RigSweep, TheGainKnobBlendsTheSweptCaptures)
{
    const auto input = sine (4800);
    auto p = makeProcessor();
    selectSwept (*p);

    const auto quiet = atKnob (*p, 0.0f, input);
    const auto loud = atKnob (*p, 10.0f, input);
    ASSERT_GT (rms (quiet), 1e-3f);
    EXPECT_NEAR (rms (loud) / rms (quiet), loudGain / quietGain, 0.01f) << "each end plays its own capture";

    const float tolerance = 1e-4f * rms (loud);
    EXPECT_LT (largestDifference (atKnob (*p, 5.0f, input), mix (0.5f, quiet, 0.5f, loud)), tolerance);
    EXPECT_LT (largestDifference (atKnob (*p, 2.5f, input), mix (0.75f, quiet, 0.25f, loud)), tolerance);
    EXPECT_LT (largestDifference (atKnob (*p, 0.0f, input), quiet), tolerance) << "and back";
}

// Turning the knob while playing glides between the captures: no step in the output is
// larger than the loudest capture's own sine makes.
TEST (RigSweep, TurningTheKnobWhilePlayingDoesNotClick)
{
    auto p = makeProcessor();
    selectSwept (*p);
    const auto loud = atKnob (*p, 10.0f, sine (4800));
    atKnob (*p, 0.0f, sine (4800));
    const auto input = sine (48000);

    const auto output = tw::test::play (*p, input, [&] (int block) {
        setPlain (*p, "preamp_gain", std::min (10.0f, 0.06f * static_cast<float> (block)));
        tw::test::tick (*p);
    });
    EXPECT_LT (largestStep (output), 1.5f * largestStep (loud));

    // The knob reached the top: the loud capture plays alone.
    EXPECT_LT (largestDifference (playSettled (*p, sine (4800)), loud), 1e-4f * rms (loud));
}

TEST (RigSweep, PlayingTheRigAllocatesNothing)
{
    if (! tonewell::test::AllocationCounter::isActive())
        GTEST_SKIP() << "allocations are not counted in this build";
    auto p = makeProcessor();
    selectSwept (*p);
    const auto input = sine (blockSize);
    tw::test::play (*p, sine (9600), [&] (int) { tw::test::tick (*p); });

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    std::size_t allocations = 0;
    for (int i = 0; i < 40; ++i)
    {
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, input.data(), blockSize);
        {
            tonewell::test::AllocationCounter counter;
            p->processBlock (buffer, midi);
            allocations += counter.allocations();
        }
        if (i % 10 == 5)
        {
            setPlain (*p, "preamp_gain", 2.0f + 0.2f * static_cast<float> (i)); // the player glides to the new blend
            tw::test::tick (*p);
        }
    }
    EXPECT_EQ (allocations, 0u);
}
