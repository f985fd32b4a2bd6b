// Keys, lamps, meters and legends under direct timer calls and synthetic pointer events.
#include "FaceProbe.h"
#include "RepaintCounter.h"

#include "face/FaceFont.h"
#include "face/Lamp.h"
#include "face/Legend.h"
#include "face/PushButton.h"
#include "face/SegmentMeter.h"

#include <gtest/gtest.h>

#include <vector>

namespace tonewell::face
{
namespace
{
using test::mouseAt;

// Ticks the key by hand until it stops its own timer, the sign that its springs are at rest. The
// cap of 600 ticks ends the loop for a spring that never rests, so the test fails instead of
// hanging.
void settle (PushButton& key)
{
    for (int i = 0; i < 600 && key.isTimerRunning(); ++i)
        key.timerCallback();
}
} // namespace

TEST (PushButton, ToggleSpringsAndReleaseOutside)
{
    PushButton key ("GATE");
    key.setSize (40, 40);
    std::vector<bool> toggles;
    key.onToggle = [&toggles] (bool on) { toggles.push_back (on); };

    key.mouseDown (mouseAt (key, { 20.0f, 20.0f }));
    key.mouseUp (mouseAt (key, { 20.0f, 20.0f }));
    float lowest = 1.0f;
    // Written out instead of calling settle, because the position has to be sampled after each
    // tick: the overshoot can no longer be seen once the key rests.
    for (int i = 0; i < 600 && key.isTimerRunning(); ++i)
    {
        key.timerCallback();
        lowest = std::min (lowest, key.pressSpring().position);
    }
    EXPECT_EQ (toggles, (std::vector<bool> { true }));
    // A key that is on rests partly pressed at 0.45 while its light goes fully to 1. Switched off
    // again, both springs end at 0.
    EXPECT_FLOAT_EQ (key.pressSpring().position, 0.45f);
    EXPECT_FLOAT_EQ (key.litSpring().position, 1.0f);
    EXPECT_LT (lowest, 0.45f) << "the press spring overshoots before it rests";
    EXPECT_FALSE (key.isTimerRunning());

    key.mouseDown (mouseAt (key, { 20.0f, 20.0f }));
    key.mouseUp (mouseAt (key, { 20.0f, 20.0f }));
    settle (key);
    EXPECT_EQ (toggles, (std::vector<bool> { true, false }));
    EXPECT_FLOAT_EQ (key.pressSpring().position, 0.0f);
    EXPECT_FLOAT_EQ (key.litSpring().position, 0.0f);

    // Pressed, dragged out, released outside: no callback, springs back.
    key.mouseDown (mouseAt (key, { 20.0f, 20.0f }));
    key.mouseUp (mouseAt (key, { 60.0f, 20.0f }));
    settle (key);
    EXPECT_EQ (toggles.size(), 2u);
    EXPECT_FALSE (key.isLit());
    EXPECT_FLOAT_EQ (key.pressSpring().position, 0.0f);

    // setLit with the same state does nothing; another state animates without a callback.
    int hovers = 0;
    key.onHover = [&hovers] (bool) { ++hovers; };
    key.setLit (false);
    EXPECT_FALSE (key.isTimerRunning());
    key.setLit (true);
    EXPECT_TRUE (key.isTimerRunning());
    // A state set by code adds no entry, so an onToggle handler can call setLit without being
    // called again.
    EXPECT_EQ (toggles.size(), 2u);
    EXPECT_EQ (hovers, 0);
}

TEST (PushButton, PopupAndDisabledKeys)
{
    juce::Component parent;
    PushButton key ("UNDO");
    key.toggles = false;
    parent.addAndMakeVisible (key);
    parent.setSize (40, 40);
    key.setSize (40, 40);
    int clicks = 0, popups = 0;
    key.onClick = [&clicks] { ++clicks; };
    key.onPopup = [&popups] { ++popups; };

    key.mouseDown (mouseAt (key, { 20.0f, 20.0f }, juce::ModifierKeys::rightButtonModifier));
    // The release is sent too because keys act on release: this is where a right press could be
    // counted as a click.
    key.mouseUp (mouseAt (key, { 20.0f, 20.0f }, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (popups, 1);
    EXPECT_EQ (clicks, 0);

    key.mouseDown (mouseAt (key, { 20.0f, 20.0f }));
    key.mouseUp (mouseAt (key, { 20.0f, 20.0f }));
    EXPECT_EQ (clicks, 1);

    const auto enabledPicture = test::paintOf (key);
    // JUCE takes a component as enabled when it and all its parents are, so this disables the key
    // without touching its own flag.
    parent.setEnabled (false);
    key.mouseDown (mouseAt (key, { 20.0f, 20.0f }));
    key.mouseUp (mouseAt (key, { 20.0f, 20.0f }));
    EXPECT_EQ (clicks, 1) << "a key with a disabled parent ignores presses";
    // No timerCallback is called between the two pictures, so the springs have not moved and the
    // opacity is what differs.
    const auto disabledPicture = test::paintOf (key);
    const int a = enabledPicture.getPixelAt (20, 4).getAlpha(), b = disabledPicture.getPixelAt (20, 4).getAlpha();
    EXPECT_NEAR (b, a * 0.3, 3.0) << "drawn at 30 % opacity";
}

TEST (Lamp, HoldAndFadeTimeline)
{
    const juce::Image noArt;
    float level = 0.8f;
    double now = 0.0;
    // The last two arguments are the hold and the fade in milliseconds. The 0.8 stays whole up to
    // 1000; at 1250, half way through the fade, 0.4 is left.
    Lamp lamp (noArt, [&level] { return level; }, 1000.0, 500.0);
    lamp.clock = [&now] { return now; };
    // This tick at time 0 takes in the 0.8 and starts the hold. The source then drops to 0, so
    // later ticks show the hold and fade alone.
    lamp.timerCallback();
    level = 0.0f;
    struct Step
    {
        double at;
        float shown;
    };
    for (const auto& s : std::vector<Step> { { 500.0, 0.8f }, { 1000.0, 0.8f }, { 1250.0, 0.4f }, { 1500.0, 0.0f }, { 1600.0, 0.0f } })
    {
        now = s.at;
        lamp.timerCallback();
        EXPECT_NEAR (lamp.shownLevel(), s.shown, 1e-4f) << s.at << " ms";
    }

    // A new higher level during the fade restarts the hold at once.
    now = 2000.0;
    level = 0.5f;
    lamp.timerCallback();
    level = 0.0f;
    now = 2300.0;
    lamp.timerCallback();
    now = 2700.0;
    level = 0.9f;
    // The 0.9 starts a hold of its own from 2700 to 3700, so it is still whole at 3600. The hold
    // begun at 2000 would have ended at 3000 and its fade at 3500.
    lamp.timerCallback();
    level = 0.0f;
    now = 3600.0;
    lamp.timerCallback();
    EXPECT_NEAR (lamp.shownLevel(), 0.9f, 1e-4f);
}

TEST (SegmentMeter, SegmentsColoursAndFall)
{
    struct Case
    {
        float db;
        int lit;
    };
    // The counts fit a scale from -60 to 6 dB: 0 dB fills 60 / 66 = 0.909 of it, and 0.909 * 26 =
    // 23.6 rounds to 24. Levels beyond the ends stay at 0 or 26.
    for (const auto& c : std::vector<Case> { { -90.0f, 0 }, { -60.0f, 0 }, { 0.0f, 24 }, { 6.0f, 26 }, { 12.0f, 26 } })
        EXPECT_EQ (SegmentMeter::litSegments (c.db), c.lit) << c.db << " dB";

    // Segments count from 1 and are sampled in their middle, away from the colour borders: 21 is
    // read at 20.5 / 26 = 0.788, 22 at 0.827.
    const auto colourOfSegment = [] (int i) { return SegmentMeter::colourAt (((float) i - 0.5f) / 26.0f); };
    EXPECT_EQ (colourOfSegment (21), juce::Colour (0xff9778ff));
    for (int i : { 22, 23, 24 })
        EXPECT_EQ (colourOfSegment (i), juce::Colour (0xffff8a3d)) << i;
    for (int i : { 25, 26 })
        EXPECT_EQ (colourOfSegment (i), juce::Colour (0xffff4646)) << i;

    float level = 0.0f;
    SegmentMeter meter ([&level] { return level; });
    meter.timerCallback();
    EXPECT_FLOAT_EQ (meter.shownLevel(), 0.0f);
    level = -120.0f;
    int ticks = 0;
    // The shown level falls 1.3 dB a tick: after 46 ticks it is at -59.8 dB, and the 47th takes it
    // past -60. The cap of 100 ends a fall that stalls.
    while (meter.shownLevel() > -60.0f && ticks < 100)
    {
        meter.timerCallback();
        ++ticks;
    }
    EXPECT_EQ (ticks, 47);

    // The painted bar: at 0 dB segment 24 is lit and 25 is not.
    meter.setSize (40, 28 + 26 * 10);
    level = 0.0f;
    meter.timerCallback();
    const auto image = test::paintOf (meter);
    // Segments stand in slots 10 high, counted from the bottom, with 14 left free above and below.
    // The last two terms reach the middle of a slot: y is 39 for segment 24 and 29 for 25.
    const auto segmentY = [] (int i) { return (int) (26.0f * 10.0f + 14.0f - (float) i * 10.0f + 1.5f + 3.5f); };
    EXPECT_GT (image.getPixelAt (20, segmentY (24)).getAlpha(), 200);
    EXPECT_LT (image.getPixelAt (20, segmentY (25)).getAlpha(), 40);
}

// A meter repaints when a segment (or dot) goes on or off, not for every tenth of a dB of a
// fall that lights the same ones.
TEST (SegmentMeter, RepaintsWhenTheLitSegmentsChange)
{
    for (const int dots : { 0, 12 })
    {
        SCOPED_TRACE (dots == 0 ? "bar" : "dots");
        float level = -20.0f;
        SegmentMeter meter ([&level] { return level; });
        meter.stopTimer(); // ticks only when the test asks
        meter.dotCount = dots;
        meter.dotSize = 6.0f;
        meter.setBounds (0, 0, 40, 300);
        auto& counter = testsupport::RepaintCounter::attachTo (meter);
        // Returns the running total of repaint requests, so a caller sees a new request as a rise
        // over the total it noted before.
        const auto tick = [&meter, &counter] {
            const int before = counter.asked;
            meter.timerCallback();
            if (counter.asked > before)
                test::paintOf (meter); // painted at once, as on screen: the meter notes what it lit
            return counter.asked;
        };
        const int beforeFirstTick = counter.asked;
        ASSERT_GT (tick(), beforeFirstTick) << "the first tick";

        // -20 dB lights 16 segments (fill 0.606) and 8 of 12 dots; -20.3 and -20.6 dB the same.
        const int painted = tick();
        for (const float db : { -20.3f, -20.6f })
        {
            level = db;
            // A drop of 0.3 dB is less than one 1.3 dB step, so the shown level arrives at once
            // although no repaint is asked for.
            EXPECT_EQ (tick(), painted) << db << " dB lights what is lit";
            EXPECT_FLOAT_EQ (meter.shownLevel(), db);
        }
        level = -26.0f; // falls to -21.9 dB: 15 segments, 7 dots
        EXPECT_GT (tick(), painted) << "one fewer lit";
        EXPECT_FLOAT_EQ (meter.shownLevel(), -21.9f);
    }
}

TEST (Legend, LayoutClicksDragsAndFlash)
{
    Legend legend (20.0f);
    legend.setSize (200, 30);
    legend.caption = "gain";
    const auto captionFont = font (20.0f).withExtraKerningFactor (0.08f);
    EXPECT_FLOAT_EQ (legend.layout().gap, 0.0f);
    EXPECT_FLOAT_EQ (legend.naturalWidth(), textWidth (captionFont, "GAIN"));
    legend.dot = true;
    EXPECT_FLOAT_EQ (legend.naturalWidth(), textWidth (captionFont, "GAIN") + 16.0f);
    legend.valueText = "5.0";
    EXPECT_FLOAT_EQ (legend.naturalWidth(),
                     textWidth (captionFont, "GAIN") + 14.0f + textWidth (font (20.0f).withExtraKerningFactor (0.03f), "5.0") + 16.0f);

    int clicks = 0;
    std::vector<juce::String> drags;
    legend.onClick = [&clicks] { ++clicks; };
    legend.onDragStart = [&drags] { drags.push_back ("start"); };
    legend.onDragEnd = [&drags] { drags.push_back ("end"); };
    legend.onDrag = [&drags] (float d) { drags.push_back (juce::String (d)); };

    // 3 units: no drag, the release is a click.
    legend.mouseDown (mouseAt (legend, { 50.0f, 15.0f }));
    legend.mouseDrag (mouseAt (legend, { 50.0f, 12.0f }, juce::ModifierKeys::leftButtonModifier, 1, juce::Point<float> (50.0f, 15.0f)));
    legend.mouseUp (mouseAt (legend, { 50.0f, 12.0f }));
    EXPECT_EQ (clicks, 1);
    EXPECT_TRUE (drags.empty());

    legend.mouseDown (mouseAt (legend, { 50.0f, 15.0f }));
    legend.mouseDrag (mouseAt (legend, { 50.0f, 10.0f }, juce::ModifierKeys::leftButtonModifier, 1, juce::Point<float> (50.0f, 15.0f)));
    // Upward movement counts as positive. Of the 12 units from y 15 to 3, the first 5 go into
    // starting the drag and the 7 from y 10 to 3 are reported.
    legend.mouseDrag (mouseAt (legend, { 50.0f, 3.0f }, juce::ModifierKeys::leftButtonModifier, 1, juce::Point<float> (50.0f, 15.0f)));
    legend.mouseUp (mouseAt (legend, { 50.0f, 3.0f }));
    EXPECT_EQ (drags, (std::vector<juce::String> { "start", "7", "end" }));
    EXPECT_EQ (clicks, 1);

    drags.clear();
    // One wheel move makes a whole drag in a single call, so each start is matched by an end.
    legend.mouseWheelMove (mouseAt (legend, { 50.0f, 15.0f }), test::wheelOf (0.25f, true));
    EXPECT_EQ (drags, (std::vector<juce::String> { "start", "-10", "end" }));

    double now = 1000.0;
    legend.clock = [&now] { return now; };
    legend.flash();
    EXPECT_TRUE (legend.isFlashing());
    // The flash lasts 110 ms with its end excluded: 109 ms after the start it still shows, at 110
    // it is over.
    now = 1109.0;
    EXPECT_TRUE (legend.isFlashing());
    now = 1110.0;
    EXPECT_FALSE (legend.isFlashing());
}
} // namespace tonewell::face
