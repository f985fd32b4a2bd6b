// Knobs, sliders and faders driven by synthetic pointer events: values, callbacks in order,
// and controls without travel.
#include "FaceProbe.h"

#include "face/ArtKnob.h"
#include "face/ColumnFader.h"
#include "face/PlateSlider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tonewell::face
{
namespace
{
using test::mouseAt;

// Records every callback of a control in order, as "start", "end", "change 0.5", "step 1".
struct Journal
{
    // Comparing the whole list checks order and number at once: a missing "end" or a doubled
    // change fails as surely as a wrong value.
    std::vector<juce::String> entries;

    // Works for any control with these three callback members and replaces handlers set earlier.
    // The handlers keep this journal's address, so it must stay in place while events are sent.
    template <typename Control>
    void watch (Control& c)
    {
        c.onGestureStart = [this] { entries.push_back ("start"); };
        c.onGestureEnd = [this] { entries.push_back ("end"); };
        // Three decimals give every value one spelling, 0.7 as "change 0.700", and keep float
        // rounding out of the string comparisons.
        c.onChange = [this] (float v) { entries.push_back ("change " + juce::String (v, 3)); };
    }
};

const juce::ModifierKeys left = juce::ModifierKeys::leftButtonModifier;
// Shift with the left button asks for the fine drag, which the knob's table measures against the
// plain one.
const juce::ModifierKeys shiftLeft (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys popup = juce::ModifierKeys::rightButtonModifier;

// The visible part is a 20 x 10 block inside a larger transparent image, so the art's size and its
// visible size differ.
juce::Image capArt()
{
    juce::Image image (juce::Image::ARGB, 40, 20, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::grey);
    g.fillRect (10, 5, 20, 10);
    return image;
}
} // namespace

TEST (ArtKnob, DragTable)
{
    struct Case
    {
        float start;
        float up; // screen units dragged up
        juce::ModifierKeys mods;
        float expected;
    };
    // A plain drag of 280 units covers the whole range: 140 / 280 adds 0.5 and 28 / 280 adds 0.1.
    // With shift the same 140 units add only 0.1, a fifth. The 400 and -280 rows would end at
    // about 1.93 and -0.5 and must stop at 1 and 0.
    const std::vector<Case> cases { { 0.5f, 140.0f, left, 1.0f },      { 0.5f, 140.0f, shiftLeft, 0.6f },
                                    { 0.5f, 400.0f, left, 1.0f },      { 0.5f, -280.0f, left, 0.0f },
                                    { 0.2f, 28.0f, left, 0.3f } };
    const juce::Image art;
    for (const auto& c : cases)
    {
        ArtKnob knob (art, { 0.3f, 0.9f }, 0.12f);
        knob.setBounds (0, 200, 80, 80);
        knob.setValue (c.start);
        Journal journal;
        journal.watch (knob);
        knob.mouseDown (mouseAt (knob, { 40.0f, 40.0f }, c.mods));
        // The last argument is the point of the press, which the drag is measured from; the 1
        // before it is the click count, 2 in the double-click tests.
        knob.mouseDrag (mouseAt (knob, { 40.0f, 40.0f - c.up }, c.mods, 1, juce::Point<float> (40.0f, 40.0f)));
        knob.mouseUp (mouseAt (knob, { 40.0f, 40.0f - c.up }, c.mods));
        EXPECT_NEAR (knob.getValue(), c.expected, 1e-5f) << c.start << " up " << c.up;
        // Only the ends of the gesture are pinned. How many changes come between them is left
        // open, since the rows differ in that.
        EXPECT_EQ (journal.entries.front(), "start");
        EXPECT_EQ (journal.entries.back(), "end");
    }
}

TEST (ArtKnob, QuantisedMapWheelAndDoubleClick)
{
    const juce::Image art;
    ArtKnob knob (art, { 0.3f, 0.9f }, 0.12f);
    knob.setSize (80, 80);
    // Rounds to tenths, so the knob holds a raw value that moves smoothly and a shown value that
    // jumps: raw 0.536 still shows as 0.5.
    knob.valueMap = [] (float raw) { return std::round (raw * 10.0f) / 10.0f; };
    knob.setValue (0.5f);
    Journal journal;
    journal.watch (knob);

    // 10 units up is 0.036: not yet the next step.
    knob.mouseDown (mouseAt (knob, { 40.0f, 40.0f }));
    knob.mouseDrag (mouseAt (knob, { 40.0f, 30.0f }, left, 1, juce::Point<float> (40.0f, 40.0f)));
    knob.mouseUp (mouseAt (knob, { 40.0f, 30.0f }));
    EXPECT_EQ (journal.entries, (std::vector<juce::String> { "start", "end" }));
    EXPECT_FLOAT_EQ (knob.getValue(), 0.5f);

    // Wheel steps of 0.12 x 0.25 = 0.03 accumulate in the raw value until a step is crossed.
    journal.entries.clear();
    // Starts the raw value afresh. If the 0.036 of the drag above were still in it, the first
    // wheel step would reach 0.566 and already show 0.6.
    knob.setValue (0.5f);
    for (int i = 0; i < 3; ++i)
        knob.mouseWheelMove (mouseAt (knob, { 40.0f, 40.0f }), test::wheelOf (0.25f));
    // The raw value runs 0.53, 0.56, 0.59, which shows as 0.5, 0.6, 0.6: only the second step
    // reports a change. Each wheel event is a gesture of its own, with a start and an end even
    // when nothing changes.
    EXPECT_EQ (journal.entries, (std::vector<juce::String> { "start", "end", "start", "change 0.600", "end", "start", "end" }));

    // Double click: back to the reset value once, inside one gesture.
    journal.entries.clear();
    // The wheel left the knob at 0.6, so the return to 0.5 is a real change and has to be
    // reported.
    knob.mouseDoubleClick (mouseAt (knob, { 40.0f, 40.0f }, left, 2));
    EXPECT_EQ (journal.entries, (std::vector<juce::String> { "start", "change 0.500", "end" }));

    // A popup click calls only onPopup.
    journal.entries.clear();
    int popups = 0;
    knob.onPopup = [&popups] { ++popups; };
    knob.mouseDown (mouseAt (knob, { 40.0f, 40.0f }, popup));
    knob.mouseUp (mouseAt (knob, { 40.0f, 40.0f }, popup));
    EXPECT_EQ (popups, 1);
    EXPECT_TRUE (journal.entries.empty());
}

// Checks the direction of the pointer through the centre of its path's bounds, compared with the
// knob's centre at (50, 50). As y grows downwards, the lowest value points down and left, the
// highest down and right.
TEST (ArtKnob, PointerSweep)
{
    const juce::Image art;
    ArtKnob knob (art, { 0.3f, 0.9f }, 0.12f);
    knob.setSize (100, 100);
    // The pointer's far end at -135, 0 and +135 degrees from up.
    const auto tip = [&knob] (float v) { return knob.pointerPath (v).getBounds().getCentre(); };
    EXPECT_LT (tip (0.0f).x, 50.0f);
    EXPECT_GT (tip (0.0f).y, 50.0f);
    EXPECT_NEAR (tip (0.5f).x, 50.0f, 0.01f);
    EXPECT_LT (tip (0.5f).y, 50.0f);
    EXPECT_GT (tip (1.0f).x, 50.0f);
    EXPECT_GT (tip (1.0f).y, 50.0f);
}

TEST (PlateSlider, ClicksJumpOnlyAwayFromTheThumb)
{
    const juce::Image plate;
    PlateSlider slider (plate, juce::Colours::blue, juce::Colours::orange, 0);
    slider.setSize (252, 40);
    // The ends take 26 each: 252 - 52 = 200. A value v puts the thumb at 26 + 200v, hence 126 for
    // 0.5.
    EXPECT_FLOAT_EQ (slider.travel(), 200.0f);
    slider.setValue (0.5f); // thumb at 126
    Journal journal;
    journal.watch (slider);

    // Ten units from the thumb's centre still counts as on the thumb: the press opens and closes a
    // gesture but leaves the value alone.
    slider.mouseDown (mouseAt (slider, { 136.0f, 20.0f }));
    slider.mouseUp (mouseAt (slider, { 136.0f, 20.0f }));
    EXPECT_FLOAT_EQ (slider.getValue(), 0.5f);

    // Forty units away is off the thumb, so the value jumps to the pointer: (166 - 26) / 200 =
    // 0.7.
    slider.mouseDown (mouseAt (slider, { 166.0f, 20.0f }));
    EXPECT_FLOAT_EQ (slider.getValue(), 0.7f);
    // From the press at 166, 20 units add 20 / 200 = 0.1. The odd 0.4 of a unit must not show in
    // the value.
    slider.mouseDrag (mouseAt (slider, { 186.4f, 20.0f }, left, 1, juce::Point<float> (166.0f, 20.0f)));
    EXPECT_FLOAT_EQ (slider.getValue(), 0.8f);
    slider.mouseUp (mouseAt (slider, { 186.4f, 20.0f }));
    EXPECT_EQ (journal.entries, (std::vector<juce::String> { "start", "end", "start", "change 0.700", "change 0.800", "end" }));
}

TEST (PlateSlider, SteppedSlider)
{
    const juce::Image plate;
    // Three steps sit at 0, 0.5 and 1, and the nearest wins: 0.74 x 2 = 1.48 goes to step 1, 0.76
    // x 2 = 1.52 to step 2.
    PlateSlider slider (plate, juce::Colours::blue, juce::Colours::orange, 3);
    slider.setSize (252, 40);
    std::vector<int> steps;
    int changes = 0;
    slider.onStep = [&steps] (int i) { steps.push_back (i); };
    slider.onChange = [&changes] (float) { ++changes; };

    slider.setNormalised (0.74f);
    EXPECT_FLOAT_EQ (slider.getValue(), 0.5f);
    slider.setNormalised (0.76f);
    EXPECT_FLOAT_EQ (slider.getValue(), 1.0f);
    // 0.9 lands on step 2 again, so onStep is not called a second time. A stepped slider reports
    // through onStep and leaves onChange silent.
    slider.setNormalised (0.9f);
    EXPECT_EQ (steps, (std::vector<int> { 1, 2 }));
    EXPECT_EQ (changes, 0);

    slider.mouseDoubleClick (mouseAt (slider, { 30.0f, 20.0f }, left, 2));
    EXPECT_FLOAT_EQ (slider.getValue(), 1.0f) << "a stepped slider ignores double clicks";

    int popups = 0;
    slider.onPopup = [&popups] { ++popups; };
    // The press is near the left end, far from the thumb, where a left click would move the value.
    slider.mouseDown (mouseAt (slider, { 30.0f, 20.0f }, popup));
    EXPECT_EQ (popups, 1);
    EXPECT_FLOAT_EQ (slider.getValue(), 1.0f);
}

TEST (ColumnFader, GeometryDragsAndAxes)
{
    const auto cap = capArt();
    ColumnFader fader (cap);
    fader.setSize (60, 400);
    const auto f = fader.frame();
    EXPECT_FLOAT_EQ (f.margin, 26.0f);
    EXPECT_FLOAT_EQ (f.bottom, 374.0f);
    // 400 less a margin of 26 at both ends. The value counts up from the bottom, so 0.5 puts the
    // cap at 374 - 174 = 200.
    EXPECT_FLOAT_EQ (f.range, 348.0f);

    Journal journal;
    journal.watch (fader);
    fader.setValue (0.5f); // cap at 200
    fader.mouseDown (mouseAt (fader, { 30.0f, 200.0f }));
    // 87 units up is 87 / 348 = 0.25 of the range. The press was on the cap itself, which is why
    // the journal has a single change.
    fader.mouseDrag (mouseAt (fader, { 30.0f, 113.0f }, left, 1, juce::Point<float> (30.0f, 200.0f)));
    fader.mouseUp (mouseAt (fader, { 30.0f, 113.0f }));
    EXPECT_FLOAT_EQ (fader.getValue(), 0.75f);
    EXPECT_EQ (journal.entries, (std::vector<juce::String> { "start", "change 0.750", "end" }));

    ColumnFader across (cap);
    across.setHorizontal (true);
    across.setSize (400, 60);
    across.setValue (0.5f);
    across.mouseDown (mouseAt (across, { 200.0f, 30.0f }));
    across.mouseDrag (mouseAt (across, { 287.0f, 30.0f }, left, 1, juce::Point<float> (200.0f, 30.0f)));
    across.mouseUp (mouseAt (across, { 287.0f, 30.0f }));
    EXPECT_FLOAT_EQ (across.getValue(), 0.75f) << "dragging right raises a horizontal fader";
    // The cap stands at 26 + 0.75 x 348 = 287, so this press misses it and the value jumps to (372
    // - 26) / 348 = 0.994.
    across.mouseDown (mouseAt (across, { 372.0f, 30.0f }));
    EXPECT_NEAR (across.getValue(), 1.0f, 0.01f);

    // Eleven tick marks, the sixth long and bright: orange runs on the painted fader.
    const juce::Image noArt; // the stand-in bar leaves the tick column free
    ColumnFader plain (noArt);
    plain.setSize (60, 400);
    auto image = test::paintOf (plain);
    // Holds the number of orange pixels in each row; strong red with little blue is taken as
    // orange.
    std::vector<int> run (400, 0);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 60; ++x)
        {
            const auto p = image.getPixelAt (x, y);
            run[(size_t) y] += p.getRed() > 200 && p.getBlue() < 120 ? 1 : 0;
        }
    int marks = 0, longest = 0;
    for (int y = 0; y < 400; ++y)
    {
        // A mark is counted at the row where orange begins, with none in the row above, so a mark
        // several rows thick counts once.
        marks += run[(size_t) y] > 0 && (y == 0 || run[(size_t) y - 1] == 0) ? 1 : 0;
        longest = std::max (longest, run[(size_t) y]);
    }
    EXPECT_EQ (marks, 11);
    EXPECT_GE (longest, 11);
}

TEST (Controls, WithoutTravelDragsAreIgnored)
{
    const auto cap = capArt();
    PlateSlider slider (cap, juce::Colours::blue, juce::Colours::orange, 0);
    slider.setSize (40, 30); // narrower than 52: no travel
    Journal sliderJournal;
    sliderJournal.watch (slider);
    slider.mouseDown (mouseAt (slider, { 5.0f, 15.0f }));
    slider.mouseDrag (mouseAt (slider, { 35.0f, 15.0f }, left, 1, juce::Point<float> (5.0f, 15.0f)));
    slider.mouseUp (mouseAt (slider, { 35.0f, 15.0f }));
    // The untouched starting values are 0 for the slider and 0.5 for the fader. Not even a gesture
    // is announced, so listeners never see a start without a possible change.
    EXPECT_FLOAT_EQ (slider.getValue(), 0.0f);
    EXPECT_TRUE (sliderJournal.entries.empty());
    // The travel is what pointer distances are divided by, so a missing check for zero or less
    // could surface here as an infinite or undefined value.
    EXPECT_TRUE (std::isfinite (slider.getValue()));

    ColumnFader fader (cap);
    fader.setSize (60, 40); // length 40 <= 2 x 26: no travel
    Journal faderJournal;
    faderJournal.watch (fader);
    fader.mouseDown (mouseAt (fader, { 30.0f, 2.0f }));
    fader.mouseDrag (mouseAt (fader, { 30.0f, 38.0f }, left, 1, juce::Point<float> (30.0f, 2.0f)));
    fader.mouseUp (mouseAt (fader, { 30.0f, 38.0f }));
    EXPECT_FLOAT_EQ (fader.getValue(), 0.5f);
    EXPECT_TRUE (faderJournal.entries.empty());

    // Painting a control without travel or ticks draws without trouble.
    fader.tickCount = 0;
    test::paintOf (fader);
    test::paintOf (slider);
}
} // namespace tonewell::face
