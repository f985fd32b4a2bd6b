// Toggle and vertical switches, the latch key and the scope tags: what a press, a drag and a
// release do, and the shown texts.
#include "editor/ToggleSwitch.h"
#include "editor/UiText.h"
#include "panels/LatchKey.h"
#include "panels/PanelTags.h"
#include "panels/VSwitch.h"

#include "../editor/TreeHost.h"

#include <gtest/gtest.h>

#include <vector>

namespace tonewell
{
namespace
{
using test::mouseAt;

// Wraps a three-letter setup around one switch and records each reported change. The callback
// captures this, so an object of this type must stay where it was built.
struct SwitchUnderTest
{
    SwitchUnderTest (juce::StringArray labels, int index, bool compact)
    {
        toggle.labels = std::move (labels);
        toggle.index = index;
        toggle.compact = compact;
        toggle.titleBeside = true;
        toggle.title = "MODE";
        toggle.setBounds (0, 0, 140, 24);
        toggle.onChange = [this] (int i) { changes.push_back (i); };
    }
    // Press at x, move by `dx`, release there.
    void press (float x, float dx, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        // Drives the switch in the order a real mouse would: down, a drag if there was movement,
        // then up. Drag and release also carry the press point, so the distance moved can be
        // measured from it.
        const juce::Point<float> down (x, 12.0f);
        toggle.mouseDown (mouseAt (toggle, down, mods));
        const juce::Point<float> up (x + dx, 12.0f);
        if (dx != 0.0f)
            toggle.mouseDrag (mouseAt (toggle, up, mods, down));
        toggle.mouseUp (mouseAt (toggle, up, mods, down));
    }
    ToggleSwitch toggle;
    std::vector<int> changes;
};

TEST (ToggleSwitch, DragsOfSixPixelsStepOnceAndShorterOnesActAsClicks)
{
    for (bool compact : { false, true })
    {
        struct Case
        {
            int from;
            float dx;
            int to;
            const char* what;
        };
        // The last case shows that the release is swallowed. Released at the right end, a click
        // would step back from 2 to 1, so staying at 2 means it was not treated as one.
        const Case cases[] = { { 0, 6.0f, 1, "6 px right steps right; the release does nothing" },
                               { 1, -6.0f, 0, "6 px left steps left" },
                               { 0, 40.0f, 1, "a long drag still steps one position" },
                               { 2, 6.0f, 2, "at the right end a drag stays, the release does nothing" } };
        for (const auto& c : cases)
        {
            SwitchUnderTest s ({ "A", "B", "C" }, c.from, compact);
            // Asked after the index is set, because the knob's place depends on it.
            const float knob = s.toggle.knobCentreX();
            s.press (knob + 2.0f, c.dx);
            EXPECT_EQ (s.toggle.index, c.to) << c.what << (compact ? " (compact)" : "");
            EXPECT_TRUE (s.toggle.dragged);
        }
        // 5 px is no drag: the release is a click, compared with the knob centre.
        SwitchUnderTest s ({ "A", "B", "C" }, 1, compact);
        const float knob = s.toggle.knobCentreX();
        // Pressed 1 pixel right of the knob and released 6 right of it, a move of 5. As a click to
        // the right it steps from 1 to 2.
        s.press (knob + 1.0f, 5.0f);
        EXPECT_FALSE (s.toggle.dragged);
        EXPECT_EQ (s.changes, std::vector<int> { 2 }) << (compact ? "compact" : "full");
    }
}

TEST (ToggleSwitch, AClickAlwaysMovesATwoPositionSwitchAndStepsTowardsItsSide)
{
    struct Case
    {
        int positions, from;
        float offset; // from the knob centre
        int to;
    };
    // With two positions the side is ignored: 30 pixels left of the knob still goes from 0 to 1.
    // With three, the side decides, a click on the exact centre counts as right (1 to 2), and at
    // the right end a click to the right turns back (2 to 1).
    const Case cases[] = { { 2, 0, -30.0f, 1 }, { 2, 1, 30.0f, 0 }, { 2, 0, 0.0f, 1 }, { 3, 2, 5.0f, 1 }, { 3, 1, -3.0f, 0 }, { 3, 1, 0.0f, 2 } };
    for (bool compact : { false, true })
        for (const auto& c : cases)
        {
            juce::StringArray labels;
            for (int i = 0; i < c.positions; ++i)
                labels.add (juce::String (i));
            SwitchUnderTest s (labels, c.from, compact);
            s.press (s.toggle.knobCentreX() + c.offset, 0.0f);
            EXPECT_EQ (s.toggle.index, c.to) << c.positions << " positions from " << c.from << " at " << c.offset;
            EXPECT_EQ (s.changes, std::vector<int> { c.to });
        }
    // A switch with one position has nowhere to go, so a click must not report a change.
    SwitchUnderTest single ({ "ONLY" }, 0, false);
    single.press (10.0f, 0.0f);
    EXPECT_TRUE (single.changes.empty());
}

TEST (ToggleSwitch, APopupPressGoesToItsHandlerAndNeitherDragNorReleaseSwitches)
{
    SwitchUnderTest s ({ "A", "B" }, 0, false);
    int popups = 0;
    s.toggle.onPopup = [&] (const juce::MouseEvent&) { ++popups; };
    // A 20 pixel drag is well past the 6 that step the switch, so the index would move to 1 if the
    // popup press did not cancel the rest of the gesture.
    s.press (s.toggle.knobCentreX(), 20.0f, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (popups, 1);
    EXPECT_TRUE (s.changes.empty());
    EXPECT_EQ (s.toggle.index, 0);

    s.toggle.onPopup = nullptr;
    s.press (s.toggle.knobCentreX(), 0.0f, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (s.toggle.index, 1) << "without a popup handler a right click is a click";
}

TEST (ToggleSwitch, OffWordsShowAsZeroAndCompactTitlesAbbreviateTwoLongWords)
{
    // The comparison ignores case and surrounding spaces.
    EXPECT_TRUE (ToggleSwitch::isOffWord (" Off "));
    EXPECT_TRUE (ToggleSwitch::isOffWord ("0"));
    EXPECT_FALSE (ToggleSwitch::isOffWord ("ON"));
    ToggleSwitch t;
    t.labels = { "OFF", "ON" };
    EXPECT_EQ (t.shownLabel (0), "0");
    // The width is that of the text shown, "0", and not of the stored label "OFF". An index beyond
    // the labels has width 0.
    EXPECT_EQ (t.labelWidth (0), ui::textWidth ("0", ui::font (13.0f), 0.0f));
    EXPECT_EQ (t.labelWidth (5), 0.0f);

    struct Case
    {
        const char* title;
        const char* compact;
    };
    // Only a two-word title is shortened, to the first letter, a hyphen and the second word. "Lo
    // Hi" is short enough to stay whole, and three words are left alone.
    const Case cases[] = { { "Mid Shift", "M-Shift" }, { "Bright", "Bright" }, { "Lo Cut", "L-Cut" }, { "Lo Hi", "Lo Hi" },
                           { "Deep Mid Cut", "Deep Mid Cut" } };
    for (const auto& c : cases)
    {
        t.title = c.title;
        t.compact = true;
        EXPECT_EQ (t.abbreviatedTitle(), c.compact) << c.title;
        t.compact = false;
        EXPECT_EQ (t.abbreviatedTitle(), c.title);
    }
}

TEST (ToggleSwitch, AnOffSwitchDrawsAGreyKnobAndAnOnSwitchAWhiteOne)
{
    ToggleSwitch t;
    t.labels = { "OFF", "ON" };
    t.setBounds (0, 0, 120, 24);
    for (int index : { 0, 1 })
    {
        t.index = index;
        juce::Image image (juce::Image::ARGB, 120, 24, true);
        juce::Graphics g (image);
        t.paint (g);
        // The knob moves with the index, so its centre is read afresh for each state. Well inside
        // the knob no edge smoothing mixes in, which allows an exact colour comparison.
        const auto knob = image.getPixelAt (juce::roundToInt (t.knobCentreX()), 16); // track centre of the bottom strip
        if (index == 0)
            EXPECT_EQ (knob.getARGB(), 0xff8a8a96u);
        else
            EXPECT_EQ (knob.getARGB(), 0xffffffffu);
    }
}

TEST (VSwitch, APressPicksTheSegmentUnderItAlongItsAxis)
{
    VSwitch v;
    v.labels = { "I", "II", "III", "IV" };
    v.setBounds (0, 0, 40, 100);
    std::vector<int> changes;
    v.onChange = [&] (int i) { changes.push_back (i); };
    struct Case
    {
        float y;
        int segment;
    };
    // Four labels over 100 pixels make segments of 25, and a boundary belongs to the segment after
    // it: 24.9 gives 0 and 25.0 gives 1. A point past the end, such as 140, is held to the last
    // segment.
    for (const auto& c : { Case { 0.0f, 0 }, Case { 24.9f, 0 }, Case { 25.0f, 1 }, Case { 75.0f, 3 }, Case { 99.0f, 3 }, Case { 140.0f, 3 } })
        EXPECT_EQ (v.segmentAt ({ 5.0f, c.y }), c.segment) << c.y;
    v.mouseDown (mouseAt (v, { 5.0f, 80.0f }));
    v.mouseDown (mouseAt (v, { 5.0f, 90.0f }));
    v.mouseDown (mouseAt (v, { 5.0f, 30.0f }, juce::ModifierKeys::rightButtonModifier));
    // Presses at 80 and 90 both fall in segment 3, so the second reports nothing; the right button
    // at 30 then picks 1.
    EXPECT_EQ (changes, (std::vector<int> { 3, 1 })) << "every button picks; the same segment fires nothing";

    v.horizontal = true;
    v.setBounds (0, 0, 90, 20);
    EXPECT_EQ (v.segmentAt ({ 89.0f, 5.0f }), 3);
    // Lying flat, each segment is 90 / 4 = 22.5 wide, so 22 is still segment 0. The y of 95 lies
    // far outside and plays no part.
    EXPECT_EQ (v.segmentAt ({ 22.0f, 95.0f }), 0);
    VSwitch empty;
    empty.setBounds (0, 0, 20, 20);
    EXPECT_EQ (empty.segmentAt ({ 5.0f, 5.0f }), -1);
}

// All three callbacks write to one list, so a press that reaches the wrong handler, or two
// handlers, shows up in the joined text.
struct KeyUnderTest
{
    KeyUnderTest()
    {
        key.setBounds (0, 0, 160, 26);
        key.onClick = [this] (const juce::MouseEvent&) { calls.add ("click"); };
        key.onLatchClick = [this] (const juce::MouseEvent&) { calls.add ("latch"); };
        key.onPopup = [this] (const juce::MouseEvent&) { calls.add ("popup"); };
    }
    void press (float x, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier) { key.mouseDown (mouseAt (key, { x, 13.0f }, mods)); }
    LatchKey key { "BOOST" };
    juce::StringArray calls;
};

TEST (LatchKey, PressesGoToTheMainPartTheLatchSectionOrThePopup)
{
    KeyUnderTest t;
    t.key.latchText = "+6 dB";
    t.key.latchTextWidth = ui::textWidth ("+6 dB", ui::font (13.0f), 0.06f);
    // The latch section is the text width plus 29 pixels, measured from the right edge. The key
    // relies on latchTextWidth being set along with the text.
    const int edge = 160 - juce::roundToInt (t.key.latchTextWidth + 29.0f);
    t.press (static_cast<float> (edge));
    t.press (static_cast<float> (edge - 1));
    // A popup press wins over position: this one lies in the latch section, and the next, with
    // Ctrl held, in the main part.
    t.press (static_cast<float> (edge + 5), juce::ModifierKeys::rightButtonModifier);
    t.press (2.0f, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ (t.calls.joinIntoString (","), "latch,click,popup,popup");

    KeyUnderTest plain;
    plain.press (159.0f);
    plain.press (1.0f);
    EXPECT_EQ (plain.calls.joinIntoString (","), "click,click") << "no latch text, no latch section";
    plain.key.onClick = nullptr;
    // Calling an empty std::function throws, so this press passes only because the key checks its
    // handler first.
    plain.press (5.0f);
}

TEST (LatchKey, HoverOverTheLatchSectionIsTrackedOnlyWithLatchText)
{
    KeyUnderTest t;
    t.key.mouseMove (mouseAt (t.key, { 155.0f, 13.0f }));
    EXPECT_FALSE (t.key.overLatch);
    t.key.latchText = "+3 dB";
    t.key.latchTextWidth = 30.0f;
    t.key.mouseMove (mouseAt (t.key, { 155.0f, 13.0f }));
    EXPECT_TRUE (t.key.overLatch);
    t.key.mouseMove (mouseAt (t.key, { 20.0f, 13.0f }));
    EXPECT_FALSE (t.key.overLatch);
    // With a width of 30 the section is 30 + 29 = 59 pixels: x = 101 is its first pixel and x =
    // 100 is already outside.
    EXPECT_TRUE (t.key.isOverLatch ({ 160.0f - 59.0f, 3.0f }));
    EXPECT_FALSE (t.key.isOverLatch ({ 160.0f - 60.0f, 3.0f }));
}

TEST (PanelTags, TogglesFlipBeforeTellingTheOwnerAndThePageTagGivesItsBottomLeftCorner)
{
    HalfTag half;
    half.mouseDown (mouseAt (half, { 1.0f, 1.0f }));
    EXPECT_FALSE (half.on) << "no owner needed";
    SmoothTag smooth;
    // Starts as true so that false at the end proves two things: the callback ran, and the tag had
    // already flipped when it did.
    bool seen = true;
    smooth.onToggle = [&] { seen = smooth.on; };
    smooth.mouseDown (mouseAt (smooth, { 1.0f, 1.0f }));
    EXPECT_FALSE (seen);

    juce::Component parent;
    parent.setBounds (0, 0, 300, 200);
    PageTag page;
    parent.addAndMakeVisible (page);
    page.setBounds (30, 40, 90, 20);
    juce::Point<int> at;
    page.onClick = [&] (juce::Point<int> p) { at = p; };
    page.mouseDown (mouseAt (page, { 5.0f, 5.0f }));
    // The tag is 20 high, so its corner is (0, 20) in its own coordinates, given to the owner in
    // screen coordinates. Where inside the tag the press landed makes no difference.
    EXPECT_EQ (at, page.localPointToGlobal (juce::Point<int> (0, 20)));

    ExpandTag expand;
    int clicks = 0;
    expand.onClick = [&] { ++clicks; };
    // The right button counts as a click here as well.
    expand.mouseDown (mouseAt (expand, { 1.0f, 1.0f }, juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (clicks, 1);
    EXPECT_FALSE (expand.expanded) << "the owner mirrors its own state";
}
} // namespace
} // namespace tonewell
