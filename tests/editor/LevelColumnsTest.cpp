/*
 * Drives the meter columns and the volume readout by hand: the tests call the timer, mouse and
 * tooltip methods themselves, so the order of ticks and clicks is exact. Meter levels enter
 * through callbacks that read local variables, which a test changes between ticks; the volume
 * travels through the "level" parameter of a `TreeHost` and is read back in decibels. The repaint
 * test paints into images and compares their pixels with a full painting.
 */
#include "TreeHost.h"

#include "editor/LevelColumns.h"
#include "editor/LevelReadout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace tonewell
{
namespace
{
// A -24..+24 dB volume on a 104 px widget: the hand's whole range spans 94 px.
struct Columns : ::testing::Test
{
    Columns()
    {
        columns.setSize (26, 104);
        columns.attachOutFader (host["level"]);
    }
    float volume() { return host["level"].convertFrom0to1 (host["level"].getValue()); }

    // Declared before the columns so that it is destroyed after them: they are attached to one of
    // its parameters.
    test::TreeHost host { {} };
    LevelColumns columns;
};
} // namespace

TEST (LevelColumnsMeter, FallsTwentyDbPerSecondFromAPeak)
{
    LevelColumns columns;
    float peak = 1.0f;
    // Reads `peak` by reference, so a later assignment reaches the meter at its next tick.
    columns.inPeak = [&] { return peak; };
    columns.timerCallback();
    EXPECT_FLOAT_EQ (columns.getInDb(), 0.0f);
    EXPECT_FLOAT_EQ (columns.getOutDb(), -48.0f) << "no reader: silence";
    peak = 0.0f;
    // 30 ticks make one second here: 20 dB / 30 is about 0.67 dB a tick, from 0 to -20 dB. The
    // tolerance below covers the rounding of 30 steps.
    for (int i = 0; i < 30; ++i)
        columns.timerCallback();
    EXPECT_NEAR (columns.getInDb(), -20.0f, 1e-3f);
    EXPECT_TRUE (columns.tooltipAt (5.0f).startsWith ("IN, what comes into the pedal: -20.0 dBFS peak."));
    EXPECT_TRUE (columns.tooltipAt (15.0f).contains ("silence"));
    EXPECT_TRUE (columns.tooltipAt (15.0f).contains ("trained window here: -18 to -6 dBFS.")) << columns.tooltipAt (15.0f);
}

namespace
{
// Columns that record the areas their meter tick asks to repaint instead of repainting.
struct WatchedColumns : LevelColumns
{
    // Does not call the base, so the test alone decides what gets painted, and an area never asked
    // for stays stale.
    void repaintArea (juce::Rectangle<int> area) override { asked.push_back (area); }
    std::vector<juce::Rectangle<int>> asked;
};

// Starts from a transparent image; the software image type keeps the pixels in plain memory for
// the byte comparison.
juce::Image paintedColumns (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}
} // namespace

// The tick repaints only when a bar moved: a picture brought up to date from the
// asked areas alone equals a whole painting after every tick (strikes, decays past the -6 dB
// colour change, a moved trained window, silence), and silence asks for nothing.
TEST (LevelColumnsRepaint, OnlyMovedBarsAreRepaintedAndNothingGoesStale)
{
    test::TreeHost host { {} };
    WatchedColumns columns;
    columns.setSize (26, 104);
    columns.attachOutFader (host["level"]);
    float in = 0.0f, out = 0.0f;
    juce::Range<float> window (-18.0f, -6.0f);
    columns.inPeak = [&] { return in; };
    columns.outPeak = [&] { return out; };
    columns.trainedWindow = [&] { return window; };

    // The picture before the first tick. From here on it changes only inside areas the columns ask
    // for.
    auto screen = paintedColumns (columns);
    constexpr int ticks = 200;
    int silentAsks = 0;
    for (int t = 0; t < ticks; ++t)
    {
        in = t >= 110 ? 0.0f : juce::Decibels::decibelsToGain (-1.0f - 0.9f * static_cast<float> (t % 40));
        // OUT gets about -0.9 dB for ticks 0 to 20 of every 60, then nothing, so its bar decays
        // through -6 dB between strikes. IN restarts at -1 dB every 40 ticks. From tick 110 both
        // are silent.
        out = t >= 110 || t % 60 > 20 ? 0.0f : 0.9f;
        if (t == 60)
            window = { -24.0f, -10.0f };
        columns.asked.clear();
        columns.timerCallback();
        // At 0.67 dB a tick both bars reach the -48 dB floor near tick 151, so by 190 nothing is
        // left to move.
        if (t >= 190)
            silentAsks += static_cast<int> (columns.asked.size());
        for (const auto& area : columns.asked)
        {
            // Cleared first, because translucent paint over old pixels would blend and differ from
            // a fresh picture.
            screen.clear (area);
            juce::Graphics g (screen);
            // The clip keeps paint out of the rest of the picture; without it a bar missing from
            // the asked areas would be refreshed too and the test would not notice.
            g.reduceClipRegion (area);
            columns.paintEntireComponent (g, false);
        }
        const auto whole = paintedColumns (columns);
        const juce::Image::BitmapData shown (screen, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData fresh (whole, juce::Image::BitmapData::readOnly);
        // Compares width times pixel stride for each row, which leaves out padding bytes at the
        // end of a line.
        for (int y = 0; y < whole.getHeight(); ++y)
            ASSERT_EQ (std::memcmp (shown.getLinePointer (y), fresh.getLinePointer (y), static_cast<size_t> (whole.getWidth() * fresh.pixelStride)), 0)
                << "tick " << t << ", row " << y;
    }
    EXPECT_EQ (silentAsks, 0) << "settled silence repaints nothing";
}

TEST_F (Columns, TheHandDragsFromElevenPixelsRightInOneGesture)
{
    // Starting at 0 dB makes the volume after the drag equal to the drag's own change, about 5.11
    // dB.
    host["level"].setValueNotifyingHost (host["level"].convertTo0to1 (0.0f));
    test::GestureCount gestures (host["level"]);
    columns.mouseDown (test::mouseAt (columns, { 10.0f, 52.0f }));
    EXPECT_EQ (gestures.begins, 0) << "x 10 is the IN side";

    const juce::Point<float> down (11.0f, 80.0f);
    columns.mouseDown (test::mouseAt (columns, down));
    columns.mouseDrag (test::mouseAt (columns, { 11.0f, 70.0f }, juce::ModifierKeys::leftButtonModifier, down));
    // The drag is relative: 10 px up is 10 x 48 / 94 dB wherever the hand was.
    EXPECT_NEAR (volume(), 10.0f * 48.0f / 94.0f, 1e-3f);
    columns.mouseUp (test::mouseAt (columns, { 11.0f, 70.0f }));
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);

    columns.mouseDoubleClick (test::mouseAt (columns, { 15.0f, 30.0f }));
    EXPECT_FLOAT_EQ (volume(), 0.0f) << "double-click: noon";

    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.2f;
    columns.mouseWheelMove (test::mouseAt (columns, { 15.0f, 30.0f }), wheel);
    EXPECT_FLOAT_EQ (volume(), 0.5f);
    // The same delta with the reversed flag steps the other way, so 0.5 dB returns to 0.
    wheel.isReversed = true;
    columns.mouseWheelMove (test::mouseAt (columns, { 15.0f, 30.0f }), wheel);
    EXPECT_FLOAT_EQ (volume(), 0.0f);
}

TEST_F (Columns, VolumeLineOfTheTooltip)
{
    // The tooltip drops a trailing ".0" and gives zero no sign, unlike the readout, which shows
    // "+0.0 dB".
    const std::pair<float, const char*> cases[] = { { 3.0f, "VOLUME +3 dB" }, { 2.5f, "VOLUME +2.5 dB" }, { 0.0f, "VOLUME 0 dB" } };
    for (const auto& [v, text] : cases)
    {
        host["level"].setValueNotifyingHost (host["level"].convertTo0to1 (v));
        EXPECT_TRUE (columns.tooltipAt (12.0f).contains (text)) << columns.tooltipAt (12.0f);
        EXPECT_FALSE (columns.tooltipAt (10.0f).contains ("VOLUME"));
    }
}

TEST (LevelReadoutText, SignedDecibelsAndTypedValues)
{
    // Both 0.04 and -0.04 round to zero, and the sign follows the rounded value, so "-0.0" never
    // appears.
    const std::pair<float, const char*> shown[] = { { 0.04f, "+0.0 dB" }, { -0.04f, "+0.0 dB" }, { -3.5f, "-3.5 dB" }, { 12.0f, "+12.0 dB" } };
    for (const auto& [v, text] : shown)
        EXPECT_EQ (LevelReadout::textFor (v), text) << v;

    test::TreeHost host ({});
    LevelReadout readout (host["level"]);
    auto value = [&] { return host["level"].convertFrom0to1 (host["level"].getValue()); };
    // A decimal comma counts as a point. Each entry starts from the value the one before it left,
    // which is why "loud" must still read 24.
    readout.applyTypedText ("3,5");
    EXPECT_FLOAT_EQ (value(), 3.5f);
    readout.applyTypedText ("99");
    EXPECT_FLOAT_EQ (value(), 24.0f) << "beyond the range: the nearest end";
    readout.applyTypedText ("loud");
    EXPECT_FLOAT_EQ (value(), 24.0f) << "letters only change nothing";
}
} // namespace tonewell
