// The EQ section's slope combo: its text, where a long text sits, and its slope list.
#include "editor/EqSection.h"
#include "editor/UiText.h"

#include "TreeHost.h"

#include <gtest/gtest.h>

namespace tonewell
{
TEST (SlopeCombo, ShowsTheClampedSlopeOrItsOwnTextEndingTwelvePixelsFromTheRight)
{
    EqSection::SlopeCombo combo;
    combo.setSize (70, 20);
    EXPECT_TRUE (combo.textAndBox().first.isEmpty()) << "without a getter or a text nothing is painted";

    int index = 1;
    combo.getIndex = [&index] { return index; };
    const std::pair<int, const char*> shown[] = { { 1, "12 DB" }, { 4, "48 DB" }, { 9, "48 DB" }, { -3, "6 DB" } };
    for (const auto& [i, text] : shown)
    {
        index = i;
        EXPECT_EQ (combo.textAndBox().first, text) << i;
        EXPECT_EQ (combo.textAndBox().second, juce::Rectangle<float> (0.0f, 0.0f, 59.0f, 20.0f));
    }

    combo.getText = [] { return juce::String ("FINGERS"); };
    const float tw = ui::textWidth ("FINGERS", ui::font (13.0f), 0.04f);
    ASSERT_GT (tw + 2.0f, 58.0f) << "the text is wider than the combo";
    const auto box = combo.textAndBox().second;
    EXPECT_FLOAT_EQ (box.getRight(), 58.0f);
    EXPECT_FLOAT_EQ (box.getWidth(), tw + 2.0f);
    EXPECT_LT (box.getX(), 0.0f) << "it runs out to the left";

    combo.setSize (200, 20);
    EXPECT_EQ (combo.textAndBox().second, juce::Rectangle<float> (0.0f, 0.0f, 189.0f, 20.0f)) << "a text that fits is centred";
}

TEST (SlopeCombo, TheSlopeListSetsAnIndexAndADismissChangesNothing)
{
    juce::PopupMenu caught;
    std::function<void (int)> answer;
    setMenuHook ([&] (const juce::PopupMenu& menu, const juce::PopupMenu::Options&, std::function<void (int)> callback) {
        caught = menu;
        answer = std::move (callback);
    });
    EqSection::SlopeCombo combo;
    combo.setSize (70, 20);
    combo.mouseDown (test::mouseAt (combo, { 30.0f, 10.0f }));
    EXPECT_FALSE (answer) << "no getter and setter, no list";

    int index = 1;
    std::vector<int> set;
    combo.getIndex = [&index] { return index; };
    combo.setIndex = [&set] (int i) { set.push_back (i); };
    combo.mouseDown (test::mouseAt (combo, { 30.0f, 10.0f }));
    ASSERT_TRUE (answer);
    juce::StringArray items;
    for (juce::PopupMenu::MenuItemIterator it (caught); it.next();)
        items.add (it.getItem().text + (it.getItem().isTicked ? "*" : ""));
    EXPECT_EQ (items.joinIntoString (","), "6 dB/oct,12 dB/oct*,18 dB/oct,24 dB/oct,48 dB/oct");
    answer (0);
    EXPECT_TRUE (set.empty());
    answer (5);
    EXPECT_EQ (set, std::vector<int> { 4 });

    int clicks = 0;
    answer = nullptr;
    combo.onClick = [&clicks] { ++clicks; };
    combo.mouseDown (test::mouseAt (combo, { 30.0f, 10.0f }));
    EXPECT_EQ (clicks, 1);
    EXPECT_FALSE (answer) << "an own press action replaces the list";
    setMenuHook (nullptr);
}
} // namespace tonewell
