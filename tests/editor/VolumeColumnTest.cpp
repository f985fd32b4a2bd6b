// The side columns: meter ballistics, clip lamp, trim drag and typed trims.
#include "TreeHost.h"

#include "editor/DragRuler.h"
#include "editor/MeterRail.h"
#include "editor/VolumeColumn.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

namespace tonewell
{
namespace
{
class Column : public ::testing::Test
{
protected:
    Column() { column.setSize (38, 400); }

    float trimDb() { return host["level"].convertFrom0to1 (host["level"].getValue()); }
    void tick (int n)
    {
        for (int i = 0; i < n; ++i)
            column.timerCallback();
    }

    test::TreeHost host { { "guard_on", true } };
    std::atomic<float> level { -90.0f };
    std::atomic<bool> clip { false };
    VolumeColumn column { VolumeColumn::Side::In, level, clip, host["level"] };
};
} // namespace

TEST_F (Column, MeterFallsAndHoldsLikeTheRigsMeters)
{
    level = -10.0f;
    tick (1);
    EXPECT_FLOAT_EQ (column.getShownDb(), -10.0f) << "jumps up at once";
    level = -30.0f;
    tick (14);
    EXPECT_GT (column.getShownDb(), -30.0f) << "a 20 dB drop takes 15 ticks";
    tick (1);
    EXPECT_FLOAT_EQ (column.getShownDb(), -30.0f);

    tick (45); // 60 ticks since the peak
    EXPECT_FLOAT_EQ (column.getHoldDb(), -10.0f) << "the hold stays 60 ticks";
    tick (1);
    EXPECT_NEAR (column.getHoldDb(), -10.8f, 1e-4f) << "then falls 0.8 dB per tick";
    level = -90.0f;
    tick (200);
    EXPECT_FLOAT_EQ (column.getHoldDb(), -80.0f) << "no lower than -80";
}

TEST_F (Column, OnlyTheTopSevenPixelsResetTheClipLamp)
{
    clip = true;
    column.mouseDown (test::mouseAt (column, { 20, 8 }));
    column.mouseUp (test::mouseAt (column, { 20, 8 }));
    EXPECT_TRUE (clip.load());
    const auto lit = column.createComponentSnapshot (column.getLocalBounds());
    EXPECT_EQ (lit.getPixelAt (20, 3), juce::Colour (0xffff3b30u)) << "the lamp at the column's top";

    column.mouseDown (test::mouseAt (column, { 20, 7 }));
    column.mouseUp (test::mouseAt (column, { 20, 7 }));
    EXPECT_FALSE (clip.load());
}

TEST_F (Column, ADragOfFivePixelsIsOneGesture)
{
    test::GestureCount gestures (host["level"]);
    int rulerCalls = 0;
    bool rulerShown = false;
    column.onDrag = [&] (bool starting) {
        ++rulerCalls;
        rulerShown = starting;
    };
    const juce::Point<float> down (19.0f, 200.0f);
    column.mouseDown (test::mouseAt (column, down));
    column.mouseDrag (test::mouseAt (column, { 19.0f, 196.0f }, juce::ModifierKeys::leftButtonModifier, down));
    EXPECT_EQ (gestures.begins, 0) << "4 px is nothing";
    EXPECT_FLOAT_EQ (trimDb(), 0.0f);

    column.mouseDrag (test::mouseAt (column, { 19.0f, 195.0f }, juce::ModifierKeys::leftButtonModifier, down));
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_TRUE (rulerShown);
    // The hand follows the pointer: centre 200, half 198, 24 dB over 192 px.
    EXPECT_NEAR (trimDb(), 5.0f / 192.0f * 24.0f, 1e-3f);
    column.mouseDrag (test::mouseAt (column, { 19.0f, -50.0f }, juce::ModifierKeys::leftButtonModifier, down));
    EXPECT_FLOAT_EQ (trimDb(), 24.0f) << "above the scale is +24 dB";
    column.mouseUp (test::mouseAt (column, { 19.0f, -50.0f }));
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_EQ (rulerCalls, 2);
    EXPECT_FALSE (rulerShown);

    // A double-click off the grip puts the trim back to 0 dB in one gesture.
    column.mouseDoubleClick (test::mouseAt (column, { 19.0f, 380.0f }));
    EXPECT_FLOAT_EQ (trimDb(), 0.0f);
    EXPECT_EQ (gestures.begins, 2);
}

TEST_F (Column, TypedTrims)
{
    struct Case
    {
        const char* typed;
        float expected; // dB after the commit; NaN: unchanged
    };
    const Case cases[] = { { "4.5", 4.5f }, { "+30", 24.0f }, { "6:1", 6.0f }, { "-3 dB", -3.0f }, { "abc", NAN }, { "", NAN } };
    for (const auto& c : cases)
    {
        host["level"].setValueNotifyingHost (host["level"].convertTo0to1 (-7.0f));
        // A double-click on the grip opens the box over it.
        column.mouseDoubleClick (test::mouseAt (column, { 19.0f, column.trimY (-7.0f) }));
        auto& box = column.getGripEditor();
        ASSERT_TRUE (box.isVisible());
        EXPECT_EQ (box.getText(), "-7");
        box.setText (c.typed, false);
        box.commit();
        EXPECT_FALSE (box.isVisible());
        EXPECT_NEAR (trimDb(), std::isnan (c.expected) ? -7.0f : c.expected, 1e-4f) << c.typed;
    }
}

TEST (ColumnTexts, TrimLabelsAndRulerLabels)
{
    const std::pair<float, const char*> trims[] = { { 0.0f, "0" }, { 3.0f, "+3" }, { 2.5f, "+2.5" }, { -2.5f, "-2.5" }, { -12.0f, "-12" }, { 0.04f, "0" } };
    for (const auto& [db, text] : trims)
        EXPECT_EQ (VolumeColumn::trimText (db), text) << db;

    DragRuler ruler;
    EXPECT_EQ (ruler.labelFor (6.0f), "+6");
    EXPECT_EQ (ruler.labelFor (-24.0f), "-24");
    EXPECT_EQ (ruler.labelFor (0.0f), "0");
    EXPECT_EQ (meterrail::typedNumber ("6:1"), "6");
    EXPECT_EQ (meterrail::typedNumber ("x"), "");
}

TEST_F (Column, GuardLineOnlyWhileTheGuardIsOn)
{
    column.showGuard (host["level"], host["guard_on"]);
    host["level"].setValueNotifyingHost (host["level"].convertTo0to1 (-20.0f));
    const int y = juce::roundToInt (column.levelY (-20.0f));
    const auto on = column.createComponentSnapshot (column.getLocalBounds());
    const auto lit = on.getPixelAt (20, y);
    EXPECT_TRUE (lit.getRed() > 0x70 && lit.getBlue() > 0x90) << lit.toDisplayString (true);

    host["guard_on"].setValueNotifyingHost (0.0f);
    const auto off = column.createComponentSnapshot (column.getLocalBounds());
    EXPECT_LT (off.getPixelAt (20, y).getRed(), 0x30);
}
} // namespace tonewell
