// The learn glass over real learners: results, trace geometry, threshold line and clicks.
#include "FaceProbe.h"

#include "../editor/TreeHost.h"
#include "chain/HumFilter.h"
#include "editor/GateLearner.h"
#include "editor/HumLearner.h"
#include "face/LearnGlass.h"

#include <gtest/gtest.h>

#include <atomic>

namespace tonewell::face
{
namespace
{
// The threshold's default of -50 dB equals the proposal that the threshold line test expects, so
// the parameter could not show that a proposal was made; that test reads gate.proposal() instead.
juce::AudioProcessorValueTreeState::ParameterLayout gateLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "gate_on", 1 }, "Gate", false));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "gate_threshold", 1 }, "Gate Threshold",
                                                             juce::NormalisableRange<float> (-80.0f, -10.0f, 1.0f), -50.0f));
    return layout;
}

// The order of the members matters: the learners are built on the host, the input, the hum state
// and the width, and the glass on both learners, so each must be declared after what it uses. The
// lambdas capture this, so a Rig has to stay where it was built.
struct Rig
{
    tonewell::test::TreeHost host { gateLayout() };
    std::atomic<float> input { -120.0f };
    dsp::HumLearning humState;
    int mains = 1;
    float width = 3.0f;
    GateLearner gate { host.tree, input };
    HumLearner hum { HumLearner::Mains { [this] { return mains; }, [] { return 1; }, [this] (int m) { mains = m; } }, humState, input,
                     &width };
    LearnGlass glass { gate, hum };
    std::vector<bool> shows;

    Rig()
    {
        glass.setBounds (0, 0, 400, 200);
        glass.onShow = [this] (bool b) { shows.push_back (b); };
    }
};
} // namespace

TEST (LearnGlass, ResultTable)
{
    struct Case
    {
        GateLearner::Take take;
        const char* text;
        bool good;
    };
    for (const auto& c : { Case { { 0, -41.6f }, "-42 dB", true }, Case { { 1, -999.0f }, "NOTHING HEARD", false },
                           Case { { 2, -999.0f }, "CANCELLED", false } })
    {
        Rig rig;
        // The learner's own notifications are called directly, so a result reaches the glass
        // without any readings being taken. The first case also shows the rounding: -41.6 becomes
        // "-42 dB".
        rig.gate.onStarted();
        rig.gate.onTake (c.take);
        EXPECT_EQ (rig.glass.getMessage(), c.text);
        EXPECT_EQ (rig.glass.messageColour(), c.good ? juce::Colour (0xffece9f6) : juce::Colour (0xffc9b8f5));
    }

    Rig rig;
    rig.hum.onStarted();
    HumLearner::Take found;
    found.kind = 0;
    found.status = 0;
    found.found = true;
    found.hz = 50;
    found.levelDb = -61.4f;
    rig.hum.onTake (found);
    EXPECT_EQ (rig.glass.getMessage(), humTakeText (found));
    EXPECT_TRUE (rig.glass.isGood());
    // A default Take counts as cancelled, and it replaces the good result that is still on show.
    rig.hum.onTake (HumLearner::Take {});
    EXPECT_EQ (rig.glass.getMessage(), "CANCELLED");
    EXPECT_FALSE (rig.glass.isGood());

    // The result stays 300 ticks, then the glass closes.
    for (int i = 0; i < 299; ++i)
        rig.glass.timerCallback();
    EXPECT_TRUE (rig.glass.isActive());
    rig.glass.timerCallback();
    EXPECT_FALSE (rig.glass.isActive());
    // Two results were shown, but the glass was already open for the second, so there is one
    // opening and one closing.
    EXPECT_EQ (rig.shows, (std::vector<bool> { true, false }));

    // A long text shrinks to the graph's width, never below 26.125002.
    const auto f = rig.glass.resultFont ("A RESULT FAR TOO LONG FOR SO NARROW A GLASS AS THIS ONE");
    EXPECT_FLOAT_EQ (f.getHeight(), 26.125002f);
}

TEST (LearnGlass, TraceAndThresholdDuringAGateLearn)
{
    Rig rig;
    rig.gate.begin();
    ASSERT_TRUE (rig.glass.isActive());
    EXPECT_FALSE (rig.glass.isHumMode());
    rig.input.store (-120.0f);
    rig.gate.timerCallback();
    EXPECT_TRUE (rig.glass.tracePoints().isEmpty()) << "one reading draws no trace";
    rig.input.store (0.0f);
    rig.gate.timerCallback();
    const auto points = rig.glass.tracePoints();
    const auto graph = rig.glass.graphArea();
    ASSERT_EQ (points.size(), 2);
    EXPECT_FLOAT_EQ (points[0].x, graph.getX());
    // Readings are spaced by an 89th of the width, so the 1st sits on the left edge and a 90th
    // would reach the right one.
    EXPECT_FLOAT_EQ (points[1].x, graph.getX() + graph.getWidth() / 89.0f);
    EXPECT_FLOAT_EQ (points[0].y, graph.getBottom()) << "-120 dB on the bottom edge";
    EXPECT_FLOAT_EQ (points[1].y, graph.getY()) << "0 dB on the top edge";

    // A click during the learn cancels it.
    rig.glass.mouseDown (test::mouseAt (rig.glass, { 100.0f, 100.0f }));
    EXPECT_FALSE (rig.gate.isRunning());
    EXPECT_EQ (rig.glass.getMessage(), "CANCELLED");
    // A click on the result closes the glass at once; hidden, it lets clicks through.
    rig.glass.mouseDown (test::mouseAt (rig.glass, { 100.0f, 100.0f }));
    EXPECT_FALSE (rig.glass.isActive());
    EXPECT_FALSE (rig.glass.hitTest (100, 100));
}

TEST (LearnGlass, ThresholdLineDrawnAtTheProposal)
{
    Rig rig;
    rig.gate.begin();
    // Thirty equal readings of -56 dB lead to a proposal 6 dB above them, at -50.
    for (int i = 0; i < 30; ++i)
    {
        rig.input.store (-56.0f);
        rig.gate.timerCallback();
    }
    const float T = rig.gate.proposal();
    // Asserted, because the row of pixels examined below is worked out from this value.
    ASSERT_FLOAT_EQ (T, -50.0f);
    const auto graph = rig.glass.graphArea();
    const int y = juce::roundToInt (LearnGlass::levelY (T, graph));
    const auto image = test::paintOf (rig.glass);
    // Dashes of 8 on, 6 off from the left edge: x 4 is on a dash, x 11 in a gap.
    const auto on = image.getPixelAt ((int) graph.getX() + 4, y), off = image.getPixelAt ((int) graph.getX() + 11, y);
    EXPECT_GT (on.getBlue(), 200);
    EXPECT_GT (on.getRed(), 150);
    // The gap is compared with the dash and not with a fixed colour, so the test does not depend
    // on the exact background.
    EXPECT_LT (off.getRed(), on.getRed() - 60);
}

TEST (LearnGlass, HumLearnClickCancels)
{
    Rig rig;
    rig.hum.begin();
    EXPECT_TRUE (rig.glass.isHumMode());
    rig.glass.mouseDown (test::mouseAt (rig.glass, { 10.0f, 10.0f }));
    EXPECT_FALSE (rig.hum.isRunning());
    // The cancel also has to reach the state shared with the hum filter, not just the text on the
    // glass.
    EXPECT_EQ (rig.humState.command, dsp::HumLearning::abort) << "an uncommitted learn gives up";
    EXPECT_EQ (rig.glass.getMessage(), "CANCELLED");
}
} // namespace tonewell::face
