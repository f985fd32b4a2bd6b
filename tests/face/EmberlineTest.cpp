// The Solvane face's widgets: the squeezing readout, the gain-reduction column, the channel
// lever's pointer rules and the cabinet screen's text, dimming and steps.
#include "FaceProbe.h"

#include "face/FaceColours.h"
#include "face/FaceFont.h"
#include "face/emberline/CabinetScreen.h"
#include "face/emberline/ChannelLever.h"
#include "face/emberline/GrColumn.h"
#include "face/emberline/Readout.h"

#include <gtest/gtest.h>

#include <vector>

namespace tonewell::emberline
{
namespace
{
using face::test::inkBounds;
using face::test::mouseAt;
using face::test::paintOf;

// Drives the widgets without a window or a message loop. Each test sets a widget's public fields,
// size and sources, then calls its timer, mouse or fader callbacks by hand and looks at the
// resulting fields or at the painted pixels. Timers that would read a source on their own are
// stopped first, so a value changes only when the test asks for it. Painted results are measured
// by the bounds of their ink, with a tolerance for soft edges.
const face::Ink ink { face::colours::ink, face::colours::white, face::colours::orange, {}, 0.3f, juce::Colour (0xaa000000), 0.0f };

// The image starts fully transparent and holds an opaque 16 by 40 block, leaving a clear margin of
// 4 pixels on every side.
juce::Image capArt()
{
    juce::Image cap (juce::Image::ARGB, 24, 48, true);
    juce::Graphics g (cap);
    g.setColour (juce::Colours::lightgrey);
    g.fillRect (4, 4, 16, 40);
    return cap;
}
} // namespace

TEST (EmberlineReadout, WideTextIsSqueezedNotCut)
{
    Readout readout;
    readout.ink = ink;
    readout.fontHeight = 18.0f;
    readout.text = "CRUNCH BOX 4X12 VINTAGE";
    // The natural width of the text, measured with the same height and extra kerning that the
    // readout is expected to use, plus 4 pixels. The squeeze is worked out from it, so a change to
    // the readout's font must be made here too.
    const float t = face::textWidth (face::font (18.0f).withExtraKerningFactor (0.04f), readout.text) + 4.0f;
    for (bool left : { false, true })
    {
        readout.leftAligned = left;
        // With 40 pixels to spare the text is painted at its natural width, which gives the
        // reference for the squeezed one.
        readout.setSize (juce::roundToInt (t) + 40, 30);
        const auto wide = inkBounds (paintOf (readout));
        readout.setSize (juce::roundToInt (t / 2.0f), 30);
        const auto narrow = inkBounds (paintOf (readout));
        // The whole text is there at half its width, inside the readout.
        EXPECT_NEAR ((float) narrow.getWidth(), (float) wide.getWidth() * readout.getWidth() / t, 3.0f) << left;
        EXPECT_GE (narrow.getX(), 0);
        EXPECT_LE (narrow.getRight(), readout.getWidth());
    }
}

TEST (EmberlineGrColumn, FillFollowsTheReductionAndStopsAt24dB)
{
    struct Case
    {
        float db;
        int columnRows;   // hanging column: rows holding colour
        bool capsuleFill; // capsule: any violet fill
    };
    // The scale is 24 dB over 100 rows, so -12 gives 12 / 24 x 100 = 50 rows and -40 stops at 100.
    // -0.1 would be 0.4 of a row and must not show any violet in the capsule.
    const Case cases[] = { { 0.0f, 0, false }, { -0.1f, 0, false }, { -12.0f, 50, true }, { -24.0f, 100, true }, { -40.0f, 100, true } };
    for (const auto& c : cases)
    {
        float level = c.db;
        GrColumn column ([&level] { return level; });
        // Stopping the timer leaves the single call below as the only reading of the level. That
        // one call must bring the column all the way to it, as no further steps follow.
        column.stopTimer();
        column.setSize (12, 100);
        column.timerCallback();
        const auto hanging = inkBounds (paintOf (column), 0);
        // The fill hangs from the top edge, so the bottom of its ink equals the number of filled
        // rows.
        EXPECT_NEAR ((float) hanging.getBottom(), (float) c.columnRows, 1.5f) << c.db;
        // Turns the same column into a capsule without another timer call, so it paints the level
        // already read.
        column.horizontal = true;
        column.setSize (120, 14);
        const auto capsule = paintOf (column);
        EXPECT_EQ (face::test::countNear (capsule, face::colours::purple, 12) > 0, c.capsuleFill) << c.db;
        EXPECT_FALSE (inkBounds (capsule, 0).isEmpty()) << "the capsule always shows its ground";
    }
}

// One lever goes through three gestures in a row, each starting from where the last one left it.
// The detents are 40 apart, so a position is the detent above plus the distance below it divided
// by 40.
TEST (EmberlineLever, PressOnHandleKeepsItsGripElsewhereJumps)
{
    ChannelLever lever (3);
    lever.detentYs = { 20.0f, 60.0f, 100.0f };
    lever.setSize (160, 120);
    std::vector<int> detents;
    lever.onDetent = [&detents] (int d) { detents.push_back (d); };

    // On the handle (5 below its centre): a drag to 70 puts the centre at 65 (1.125, snapped to 1).
    lever.mouseDown (mouseAt (lever, { 24.0f, 25.0f }));
    // The last point is where the button went down, which a drag event carries along with its
    // current position.
    lever.mouseDrag (mouseAt (lever, { 24.0f, 70.0f }, juce::ModifierKeys::leftButtonModifier, 1, juce::Point<float> (24.0f, 25.0f)));
    EXPECT_FLOAT_EQ (lever.position, 1.0f);
    lever.mouseUp (mouseAt (lever, { 24.0f, 70.0f }, {}, 1, juce::Point<float> (24.0f, 25.0f)));
    EXPECT_EQ (detents, std::vector<int> { 1 });

    // Elsewhere: the handle jumps to the pointer (70 is 1.25, not snapped).
    lever.mouseDown (mouseAt (lever, { 120.0f, 10.0f }));
    EXPECT_FLOAT_EQ (lever.grabOffset, 0.0f);
    lever.mouseDrag (mouseAt (lever, { 120.0f, 70.0f }, juce::ModifierKeys::leftButtonModifier, 1, juce::Point<float> (120.0f, 10.0f)));
    // 1.25 stays as it is while 1.125 was pulled to 1 above, so the snap reaches at least 0.125 of
    // a detent but less than 0.25.
    EXPECT_FLOAT_EQ (lever.position, 1.25f);
    lever.mouseUp (mouseAt (lever, { 120.0f, 70.0f }, {}, 1, juce::Point<float> (120.0f, 10.0f)));
    // Letting go at 1.25 settles on the nearest detent, 1.
    EXPECT_EQ (lever.detent, 1);

    // A click without movement settles on the detent nearest the click.
    lever.mouseDown (mouseAt (lever, { 120.0f, 88.0f }));
    lever.mouseUp (mouseAt (lever, { 120.0f, 88.0f }));
    // 88 is (88 - 60) / 40 = 0.7 past detent 1, so 1.7 goes to 2.
    EXPECT_EQ (lever.detent, 2);
    EXPECT_EQ (detents.back(), 2);
    // Plays the glide to the detent by hand. The limit of 600 calls keeps a glide that never ends
    // from hanging the test; the position must then be exactly 2.
    for (int i = 0; i < 600 && lever.isTimerRunning(); ++i)
        lever.timerCallback();
    EXPECT_FLOAT_EQ (lever.position, 2.0f);
}

TEST (EmberlineLever, GeometryBetweenDetents)
{
    ChannelLever lever (3);
    lever.detentYs = { 20.0f, 60.0f, 100.0f };
    // 1.75 is three quarters of the way from 60 to 100, so 90. Positions beyond either end stop at
    // the first or last detent.
    const std::pair<float, float> cases[] = { { 0.0f, 20.0f }, { 0.5f, 40.0f }, { 1.75f, 90.0f }, { 5.0f, 100.0f }, { -1.0f, 20.0f } };
    for (auto [p, y] : cases)
    {
        EXPECT_FLOAT_EQ (lever.coordOf (p), y) << p;
        // The way back can only return the limited position: 5 became 100, and 100 reads as 2.
        EXPECT_FLOAT_EQ (lever.detentAt (y), std::clamp (p, 0.0f, 2.0f)) << y;
    }
}

TEST (EmberlineCabinetScreen, TextSplitsIntoSlotAndName)
{
    const auto cap = capArt();
    CabinetScreen screen (ink, cap, 12.0f, 0.5f);
    screen.stopTimer();
    Readout name, slot;
    screen.nameReadout = &name;
    screen.slotReadout = &slot;
    struct Case
    {
        const char* text;
        const char* slot;
        const char* name;
        bool dim;
    };
    // Only digits before the first colon count as a slot. A later colon stays in the name, and a
    // prefix with a letter or with no digits leaves the whole text as the name.
    const Case cases[] = { { "3: Crunch Box", "3", "Crunch Box", false },
                           { "12: A: B", "12", "A: B", false },
                           { "A3: Crunch", "", "A3: Crunch", false },
                           { ": Crunch", "", ": Crunch", false },
                           { "OFF", "", "OFF", true } };
    for (const auto& c : cases)
    {
        screen.textSource = [&c] { return juce::String (c.text); };
        screen.updateText();
        EXPECT_EQ (slot.text, c.slot) << c.text;
        EXPECT_EQ (name.text, c.name) << c.text;
        EXPECT_EQ (name.colour.getAlpha(), c.dim ? 115 : 255) << c.text; // max(0.3, 0.45) x 255
        EXPECT_NEAR (screen.fader.getAlpha(), c.dim ? 0.5f : 1.0f, 0.005f) << c.text; // kept as a byte
    }
}

TEST (EmberlineCabinetScreen, StepsFollowTheCount)
{
    const auto cap = capArt();
    CabinetScreen screen (ink, cap, 12.0f, 0.5f);
    screen.stopTimer();
    screen.setSize (240, 40);
    std::vector<int> changes, commits;
    screen.onChange = [&changes] (int i) { changes.push_back (i); };
    screen.onCommit = [&commits] (int i) { commits.push_back (i); };
    struct Case
    {
        int count;
        float value;
        int index;
        float snapped;
    };
    // A value is scaled by count - 1 and rounded to an index: 0.47 x 5 = 2.35 gives 2, which sits
    // at 2 / 5 = 0.4. A count of 1 has no steps to divide by and must give index 0 at 0.
    const Case cases[] = { { 6, 0.47f, 2, 0.4f }, { 6, 1.0f, 5, 1.0f }, { 2, 0.6f, 1, 1.0f }, { 1, 0.9f, 0, 0.0f } };
    for (const auto& c : cases)
    {
        screen.count = c.count;
        changes.clear();
        commits.clear();
        // Runs a whole drag through the fader's callbacks. The fader's own value isn't set here,
        // so the snapped value checked below must have been written by the screen.
        screen.fader.onGestureStart();
        screen.fader.onChange (c.value);
        screen.fader.onGestureEnd();
        // The gesture as a whole commits exactly once, and dragIndex returns to -1 when it ends.
        EXPECT_EQ (commits, std::vector<int> { c.index }) << c.count << " " << c.value;
        EXPECT_FLOAT_EQ (screen.fader.getValue(), c.snapped) << c.count << " " << c.value;
        EXPECT_EQ (screen.dragIndex, -1);
    }
    // Idle, the fader follows the index source.
    screen.count = 5;
    screen.indexSource = [] { return 3; };
    screen.updateText();
    // Index 3 of 5 sits at 3 / 4 = 0.75.
    EXPECT_FLOAT_EQ (screen.fader.getValue(), 0.75f);
}

TEST (EmberlineCabinetScreen, GearStripOnlyWhileSet)
{
    const auto cap = capArt();
    CabinetScreen screen (ink, cap, 12.0f, 0.5f);
    screen.stopTimer();
    screen.setSize (240, 40);
    EXPECT_EQ (screen.fader.getWidth(), 240);
    int gears = 0, popups = 0;
    screen.onGear = [&gears] { ++gears; };
    screen.onPopup = [&popups] { ++popups; };
    // Setting onGear doesn't lay the screen out again by itself, so this call makes room for the
    // strip: 240 - 38 = 202 is left for the fader.
    screen.resized();
    EXPECT_EQ (screen.fader.getWidth(), 202);
    // Both presses land in the strip. The left button must reach only onGear and the right one
    // only onPopup, so each count ends at 1.
    screen.mouseDown (mouseAt (screen, { 225.0f, 20.0f }));
    screen.mouseDown (mouseAt (screen, { 225.0f, 20.0f }, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (gears, 1);
    EXPECT_EQ (popups, 1);
    // The cog reaches radius 8 around (width - 19, height / 2).
    const auto image = paintOf (screen);
    // Cutting out the strip keeps the fader's ink from being measured. The bounds then start at
    // the strip's left edge, so 202 is added back to compare with 240 - 19 = 221.
    const auto cog = inkBounds (image.getClippedImage ({ 202, 0, 38, 40 }), 40);
    EXPECT_NEAR ((float) cog.getCentreX() + 202.0f, 221.0f, 1.5f);
    EXPECT_NEAR ((float) cog.getWidth(), 17.0f, 2.0f);
}
} // namespace tonewell::emberline
