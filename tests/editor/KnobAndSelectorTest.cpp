/*
 * Checks a knob's snapping, typed values and drawing, and a selector's colours, text fitting and
 * menu. Each test builds its own component, sets its fields and calls its methods directly, so no
 * window has to be open. For the knob, the range has to be set before values are snapped or typed.
 * For the selector, the items and the selected index feed the colour, the text, the width and the
 * menu, and a menu answer goes back through choose, which moves the index and reports it.
 */
#include "editor/Knob.h"
#include "editor/UiText.h"
#include "editor/VoicingSelector.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tonewell
{
TEST (Knob, SnapsToItsStepsOnlyWhenAsked)
{
    struct Case
    {
        int steps;
        bool snap;
        double attempted, expected;
    };
    // Steps divide the range evenly, ends included: 11 steps over 0 to 10 lie 1 apart and 3 steps
    // lie 5 apart, so 2.4 goes to 0 and 2.6 to 5. Values past the end stop at 10. With 0 or 1
    // steps there is no spacing, so the value passes unchanged.
    const Case cases[] = {
        { 11, true, 4.49, 4.0 }, { 11, true, 4.5, 5.0 }, { 11, true, 12.0, 10.0 }, { 11, false, 4.49, 4.49 },
        { 1, true, 4.49, 4.49 }, { 0, true, 4.49, 4.49 }, { 3, true, 2.4, 0.0 },  { 3, true, 2.6, 5.0 },
    };
    for (const auto& c : cases)
    {
        Knob knob ("gain", juce::Colours::orange, c.steps);
        knob.setRange (0.0, 10.0);
        knob.snapToSteps = c.snap;
        EXPECT_DOUBLE_EQ (knob.snapValue (c.attempted, juce::Slider::absoluteDrag), c.expected) << c.steps << " " << c.attempted;
    }
}

TEST (Knob, ValueTextAndTypedValues)
{
    Knob knob ("level", juce::Colours::orange, 0);
    knob.setRange (-24.0, 24.0);
    knob.setValue (5.0);
    EXPECT_EQ (knob.textForValue (knob.getValue()), "5.0");

    // The entries run in order on one knob. Text without a number keeps the value before it, so
    // "dB" stays at -6 and the empty text at 3.
    const std::pair<const char*, double> typed[] = { { "-6 dB", -6.0 }, { "dB", -6.0 }, { "+3", 3.0 }, { "", 3.0 }, { "12.5", 12.5 } };
    for (const auto& [text, expected] : typed)
    {
        knob.applyTypedText (text);
        EXPECT_DOUBLE_EQ (knob.getValue(), expected) << text;
    }
}

TEST (Knob, PointerStartsAtHalfPastSevenWithoutAValueArc)
{
    Knob knob ("tone", juce::Colour (0xffff8a3du), 0);
    knob.setRange (0.0, 1.0);
    knob.setValue (0.0);
    knob.setSize (80, 91); // an 80 px dial under an 11 px name band
    const auto image = knob.createComponentSnapshot (knob.getLocalBounds(), true, 1.0f);
    const juce::Point<float> c (40.0f, 40.0f + 11.0f);
    const float r = 0.33f * 80.0f;
    // Angles run clockwise from the top, so 5/4 pi is 225 degrees, down and to the left.
    const float a = 5.0f * juce::MathConstants<float>::pi / 4.0f;
    // Sine moves right and cosine moves up; the cosine is subtracted because y grows downwards in
    // the image.
    auto at = [&] (float radius, float angle) {
        return image.getPixelAt (juce::roundToInt (c.x + radius * std::sin (angle)), juce::roundToInt (c.y - radius * std::cos (angle)));
    };
    // The pointer (the knob colour brightened) lies toward seven-thirty inside the body...
    EXPECT_GT (at (0.75f * r, a).getRed(), 0xe0) << at (0.75f * r, a).toDisplayString (true);
    // ...and not toward four-thirty.
    EXPECT_LT (at (0.75f * r, 11.0f * juce::MathConstants<float>::pi / 4.0f).getRed(), 0x60);
    // No orange value arc just past the start of the track.
    const auto track = at (0.42f * 80.0f, a + 0.4f);
    // Orange is high in both red and green, so both are tested together; a high red alone would
    // not prove an arc.
    EXPECT_FALSE (track.getRed() > 0xc0 && track.getGreen() > 0x60) << track.toDisplayString (true);
}

TEST (VoicingSelector, LevelColoursClampToTheScale)
{
    // Levels run from 0 to 4, and anything outside takes the colour of the nearer end.
    EXPECT_EQ (voicingColour (-3), voicingColour (0));
    EXPECT_EQ (voicingColour (0), juce::Colour (0xff4d7cf0u));
    EXPECT_EQ (voicingColour (9), voicingColour (4));
    EXPECT_EQ (voicingColour (4), juce::Colour (0xffff3b30u));
    EXPECT_EQ (voicingColourAt (-1.0f), juce::Colour (0xff4d7cf0u));
    EXPECT_EQ (voicingColourAt (0.45f), juce::Colour (0xff9778ffu));
}

TEST (VoicingSelector, TextShrinksThenLosesLettersButNeverBelowFourCharacters)
{
    VoicingSelector selector;
    selector.fontHeight = 16.0f;
    selector.items = { { "Brown sound deluxe", 2, false }, { "abc", 0, false } };
    selector.selected = 0;
    // The 20 and 14 px are room beside the text; the fitting width is the ideal width less these
    // 34.
    EXPECT_EQ (selector.idealWidth(),
               juce::roundToInt (ui::textWidth ("BROWN SOUND DELUXE", ui::font (16.0f), 0.04f)) + 20 + 14) << "measured in capitals";

    const float full = ui::textWidth ("BROWN SOUND DELUXE", ui::font (16.0f), 0.04f);
    // Fitting first lowers the font height and cuts letters just when 11 px is still too wide.
    auto [roomy, roomyHeight] = selector.fittedText (full + 1.0f);
    EXPECT_EQ (roomy, "BROWN SOUND DELUXE");
    EXPECT_EQ (roomyHeight, 16.0f);

    const float at13 = ui::textWidth ("BROWN SOUND DELUXE", ui::font (13.0f), 0.04f);
    auto [shrunk, shrunkHeight] = selector.fittedText (at13 + 0.5f);
    EXPECT_EQ (shrunk, "BROWN SOUND DELUXE");
    EXPECT_EQ (shrunkHeight, 13.0f);

    auto [cut, cutHeight] = selector.fittedText (40.0f);
    EXPECT_EQ (cutHeight, 11.0f) << "shrinks no further than 11 px";
    EXPECT_TRUE (cut.endsWith (juce::String::charToString (0x2026)));
    EXPECT_LE (ui::textWidth (cut, ui::font (11.0f), 0.04f), 40.0f);
    EXPECT_EQ (cut.indexOfChar (0x2026), cut.length() - 1) << "a single ellipsis";

    selector.selected = 1;
    EXPECT_EQ (selector.fittedText (1.0f).first, "ABC") << "three characters are never cut";
    // Index 5 is past the two entries, so the selector falls back to a neutral colour instead of
    // reading an item.
    selector.selected = 5;
    EXPECT_EQ (selector.widgetColour(), juce::Colour (0xffa6a2bdu));
}

TEST (VoicingSelector, AtItsIdealWidthTheTextIsNeverCut)
{
    VoicingSelector selector;
    // 11 px is already the smallest height, so any shortfall here would cost letters at once. The
    // ideal width is rounded to whole pixels, so text of 40.4 px would get 40; the fitting has to
    // allow for that.
    selector.fontHeight = 11.0f;
    for (const char* name : { "Plate", "Hall", "Room", "Spring", "Crunch", "Clean", "Lead", "Opto", "Squash", "Modern" })
    {
        selector.items = { { name, 1, false } };
        const float available = static_cast<float> (selector.idealWidth() - 20 - 14);
        EXPECT_EQ (selector.fittedText (available).first, juce::String (name).toUpperCase()) << name;
    }
}

TEST (VoicingSelector, MenuListsTheEntriesAsNamed)
{
    VoicingSelector selector;
    // The third field asks for a separator before the entry. Lead gets one; Clean is first and
    // shows none.
    selector.items = { { "Clean", 0, true }, { "Crunch", 2, false }, { "Lead", 4, true } };
    selector.selected = 1;
    int changed = -1;
    selector.onChange = [&] (int index) { changed = index; };

    juce::StringArray shown;
    const auto menu = selector.buildMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        shown.add (item.isSeparator ? juce::String ("--") : item.text + "#" + juce::String (item.itemID) + (item.isTicked ? "*" : ""));
    }
    // Item ids are the index plus one, because a popup menu returns 0 when it is dismissed.
    EXPECT_EQ (shown.joinIntoString (" "), "Clean#1 Crunch#2* -- Lead#3");

    selector.choose (3);
    EXPECT_EQ (selector.selected, 2);
    EXPECT_EQ (changed, 2);
    selector.choose (0);
    EXPECT_EQ (selector.selected, 2) << "a dismissed menu changes nothing";
}
} // namespace tonewell
