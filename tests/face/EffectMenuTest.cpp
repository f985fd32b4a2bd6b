// The phaser menu as a model (texts, ticks, enabled, actions), its value labels, the free
// slider, and the effect menu's result handler, over a parameter tree of the test's own.
#include "devtools/BareProcessor.h"
#include "face/menus/EffectChoice.h"
#include "face/menus/FreeValue.h"
#include "face/menus/PhaserMenu.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tonewell::face
{
namespace
{
// Checks menus against a real parameter tree instead of a mock. The layout built here goes into a
// Tree, a test sets plain values through it, menuOf builds the phaser menu from that state, and
// rowsOf flattens one submenu into rows that can be compared. Ticks and custom lines are fixed
// when the menu is built, so parameters must be set first and the menu built again after a change.
// The other direction runs an item's action, moves the free slider or calls the result handler,
// then reads the parameter back.
juce::AudioProcessorValueTreeState::ParameterLayout layout (bool withPhaser, int placeChoices)
{
    juce::AudioProcessorValueTreeState::ParameterLayout l;
    if (withPhaser)
    {
        // An interval of 0 leaves the rate continuous, so values between the menu's steps survive
        // being stored. The skew of 0.4 gives the low rates more of the normalised travel.
        l.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "phaser_rate", 1 }, "Rate",
                                                            juce::NormalisableRange<float> (0.05f, 10.0f, 0.0f, 0.4f), 0.5f));
        l.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "phaser_depth", 1 }, "Depth", 0.0f, 1.0f, 0.7f));
        l.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "phaser_feedback", 1 }, "Feedback", 0.0f, 0.9f, 0.2f));
        l.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "phaser_stages", 1 }, "Stages",
                                                             juce::StringArray { "4", "6", "8" }, 0));
        juce::StringArray places { "Pre", "Post", "Both" };
        // Removes from index placeChoices to the end, as the count of 3 is cut off at the array's
        // size. With 2 the list is Pre and Post, with 3 nothing goes and Both stays.
        places.removeRange (placeChoices, 3);
        l.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "phaser_place", 1 }, "Place", places, 0));
    }
    l.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "delay_place", 1 }, "Delay place",
                                                         juce::StringArray { "Pre", "Post" }, 0));
    // Starts at index 1 while the delay's place starts at 0, so a test that sets this one to 0 or
    // the delay's to 1 sees a real change.
    l.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "reverb_place", 1 }, "Reverb place",
                                                         juce::StringArray { "Pre", "Post" }, 1));
    l.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "reverb_type", 1 }, "Reverb type",
                                                         juce::StringArray { "Room", "Hall", "Plate", "Spring", "Cave", "Shimmer" }, 2));
    return l;
}

struct Host : devtools::BareProcessor
{
    const juce::String getName() const override { return "Phaser"; }
};

// Owns the processor and the tree attached to it. The processor is declared first because members
// are built in that order and the state takes a reference to it; it also has to outlive the state.
struct Tree
{
    explicit Tree (bool withPhaser = true, int placeChoices = 2) : state (processor, nullptr, "T", layout (withPhaser, placeChoices)) {}
    Host processor;
    juce::AudioProcessorValueTreeState state;

    // The id must be in the layout, since getParameter returns null for an unknown one and the
    // result is dereferenced at once.
    juce::RangedAudioParameter& p (const char* id) { return *state.getParameter (id); }
    // Takes the value in the parameter's own units, which for a choice is its index. Index 1 of
    // the three stage choices is stored as 0.5, and value() turns it back into 1.
    void set (const char* id, float value) { p (id).setValueNotifyingHost (p (id).convertTo0to1 (value)); }
    float value (const char* id) { return p (id).convertFrom0to1 (p (id).getValue()); }
};

struct Row
{
    juce::String text;
    bool enabled, ticked;
    bool operator== (const Row& o) const { return text == o.text && enabled == o.enabled && ticked == o.ticked; }
};

// Lets gtest print rows when a comparison fails, for example "60 % (custom) [off] [v]" for a
// disabled, ticked line.
std::ostream& operator<< (std::ostream& os, const Row& r)
{
    return os << r.text << (r.enabled ? "" : " [off]") << (r.ticked ? " [v]" : "");
}

// Searches the top level only. The pointer belongs to the menu passed in, so that menu has to stay
// alive while the result is used. Null means that no item has the title, or that the item has no
// submenu.
const juce::PopupMenu* subMenu (const juce::PopupMenu& menu, const juce::String& title)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == title)
            return it.getItem().subMenu.get();
    return nullptr;
}

// The plain items of a submenu (no separators, no custom items).
std::vector<Row> rowsOf (const juce::PopupMenu& menu, const juce::String& title)
{
    std::vector<Row> rows;
    // A missing submenu gives an empty list, which then fails the comparison in the test instead
    // of crashing here.
    if (auto* sub = subMenu (menu, title))
        for (juce::PopupMenu::MenuItemIterator it (*sub); it.next();)
            if (! it.getItem().isSeparator && it.getItem().customComponent == nullptr)
                rows.push_back ({ it.getItem().text, it.getItem().isEnabled, it.getItem().isTicked });
    return rows;
}

juce::PopupMenu menuOf (Tree& tree)
{
    juce::PopupMenu menu;
    phasermenu::add (menu, tree.state);
    return menu;
}

// Counts the start and end of gestures separately, so an unbalanced pair shows up as two different
// totals.
struct GestureCount : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override { ++changes; }
    void parameterGestureChanged (int, bool starting) override { (starting ? begins : ends)++; }
    int changes = 0, begins = 0, ends = 0;
};
} // namespace

TEST (PhaserMenu, Labels)
{
    // Covers whole numbers, which lose their decimals, and fractions of one or two places, which
    // keep them.
    const std::pair<float, const char*> hz[] = { { 0.2f, "0.2 Hz" }, { 1.0f, "1 Hz" },  { 6.0f, "6 Hz" },    { 0.05f, "0.05 Hz" },
                                                 { 10.0f, "10 Hz" }, { 0.25f, "0.25 Hz" }, { 1.5f, "1.5 Hz" }, { 2.0f, "2 Hz" } };
    for (auto [v, text] : hz)
        EXPECT_EQ (phasermenu::hzLabel (v), text) << v;
    // 0.125 is exactly 12.5 percent and is expected as 12, which pins how a half is rounded. A
    // negative value keeps its sign.
    const std::pair<float, const char*> percent[] = { { 0.85f, "85 %" }, { 0.0f, "0 %" }, { 0.125f, "12 %" }, { -0.1f, "-10 %" } };
    for (auto [v, text] : percent)
        EXPECT_EQ (phasermenu::percentLabel (v), text) << v;
}

TEST (PhaserMenu, RateStepsTickOrAddTheCustomLine)
{
    struct Case
    {
        float rate;
        const char* ticked;   // the ticked step, empty for none
        const char* custom;   // the custom line, empty for none
    };
    // 0.204 is 2 percent away from the 0.2 step and still ticks it, so a step matches within a
    // tolerance. 2.0 lies well between the 1 and 3 Hz steps, ticks neither and gets a line of its
    // own.
    const Case cases[] = { { 0.2f, "SLOW, 0.2 Hz", "" }, { 0.204f, "SLOW, 0.2 Hz", "" }, { 2.0f, "", "2 Hz (custom)" } };
    for (const auto& c : cases)
    {
        Tree tree;
        tree.set ("phaser_rate", c.rate);
        const auto menu = menuOf (tree);
        const auto rows = rowsOf (menu, "RATE");
        std::vector<Row> expected { { "SLOW, 0.2 Hz", true, false }, { "GENTLE, 0.5 Hz", true, false }, { "MEDIUM, 1 Hz", true, false },
                                    { "FAST, 3 Hz", true, false },   { "WARP, 6 Hz", true, false } };
        for (auto& r : expected)
            r.ticked = r.text == c.ticked;
        // The custom line only shows the current value: it is ticked but disabled, so it can't be
        // chosen.
        if (*c.custom != 0)
            expected.push_back ({ c.custom, false, true });
        EXPECT_EQ (rows, expected) << c.rate;

        // Last come a separator and the free slider titled "FREE", which keeps the menu open.
        std::vector<const juce::PopupMenu::Item*> items;
        for (juce::PopupMenu::MenuItemIterator it (*subMenu (menu, "RATE")); it.next();)
            items.push_back (&it.getItem());
        ASSERT_GE (items.size(), 2u);
        EXPECT_TRUE (items[items.size() - 2]->isSeparator);
        EXPECT_EQ (items.back()->text, "FREE");
        ASSERT_NE (items.back()->customComponent, nullptr);
        EXPECT_FALSE (items.back()->customComponent->isTriggeredAutomatically());
    }
}

// 60 % falls between the 50 and 70 steps and is expected there, while 55 % feedback lies above all
// the steps and so comes last. Six feedback steps and the custom line make seven rows.
TEST (PhaserMenu, CustomLineTakesItsSortedPlace)
{
    Tree tree;
    tree.set ("phaser_depth", 0.6f);
    tree.set ("phaser_feedback", 0.55f);
    const auto menu = menuOf (tree);
    EXPECT_EQ (rowsOf (menu, "DEPTH"), (std::vector<Row> { { "25 %", true, false }, { "50 %", true, false }, { "60 % (custom)", false, true },
                                                           { "70 %", true, false }, { "85 %", true, false }, { "100 %", true, false } }));
    const auto feedback = rowsOf (menu, "FEEDBACK");
    ASSERT_EQ (feedback.size(), 7u);
    EXPECT_EQ (feedback.back(), (Row { "55 % (custom)", false, true }));

    tree.set ("phaser_feedback", 0.303f);
    // The menu is built again because the earlier one still holds the rows for 0.55. The temporary
    // is fine here, as rowsOf copies the texts and flags before it is destroyed. 0.303 is close
    // enough to tick the 30 % step, so the custom line is gone and six rows remain.
    const auto near = rowsOf (menuOf (tree), "FEEDBACK");
    ASSERT_EQ (near.size(), 6u);
    EXPECT_EQ (near[3], (Row { "30 %", true, true }));
}

TEST (PhaserMenu, ChoicesAndSubmenuOrder)
{
    // The third place choice is needed because the test selects index 2 below.
    Tree tree (true, 3);
    tree.set ("phaser_stages", 1.0f);
    tree.set ("phaser_place", 2.0f);
    const auto menu = menuOf (tree);
    juce::StringArray titles;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        titles.add (it.getItem().text);
    EXPECT_EQ (titles.joinIntoString (","), "RATE,DEPTH,FEEDBACK,STAGES,PLACE");
    EXPECT_EQ (rowsOf (menu, "STAGES"), (std::vector<Row> { { "4 STAGES", true, false }, { "6 STAGES", true, true }, { "8 STAGES", true, false } }));
    EXPECT_EQ (rowsOf (menu, "PLACE"), (std::vector<Row> { { "PRE, before the cabinet", true, false },
                                                           { "POST, after the cabinet", true, false },
                                                           { "POST, after the cabinet", true, true } }));
}

TEST (PhaserMenu, WithoutEveryPhaserParameterNothingIsAdded)
{
    // Leaves out all five phaser parameters while the delay and reverb ones remain, so the menu
    // has to stay empty for a tree that still has parameters.
    Tree tree (false);
    EXPECT_EQ (menuOf (tree).getNumItems(), 0);
}

TEST (PhaserMenu, ItemsSetTheirParameterAsOneGesture)
{
    Tree tree;
    GestureCount count;
    tree.p ("phaser_rate").addListener (&count);
    const auto menu = menuOf (tree);
    for (juce::PopupMenu::MenuItemIterator it (*subMenu (menu, "RATE")); it.next();)
        if (it.getItem().text == "GENTLE, 0.5 Hz" || it.getItem().text == "FAST, 3 Hz")
        {
            // An item made from a text and an action keeps JUCE's default id of -1. Its work is
            // done by the action, which is called here as the menu would call it.
            EXPECT_EQ (it.getItem().itemID, -1);
            it.getItem().action();
        }
    // The items run in menu order, 0.5 Hz and then 3 Hz, so 3 is the value left. Two actions must
    // give two complete gestures.
    EXPECT_NEAR (tree.value ("phaser_rate"), 3.0f, 1e-4f);
    EXPECT_EQ (count.begins, 2);
    EXPECT_EQ (count.ends, 2);
    // The listener is declared after the tree and is destroyed first, so it must be taken off
    // before the test ends.
    tree.p ("phaser_rate").removeListener (&count);

    for (juce::PopupMenu::MenuItemIterator it (*subMenu (menu, "STAGES")); it.next();)
        if (it.getItem().text == "8 STAGES")
            it.getItem().action();
    EXPECT_EQ (juce::roundToInt (tree.value ("phaser_stages")), 2);
}

TEST (PhaserMenu, FreeSliderMovesTheRateContinuously)
{
    Tree tree;
    phasermenu::FreeValue free (tree.p ("phaser_rate"));
    int w = 0, h = 0;
    free.getIdealSize (w, h);
    EXPECT_EQ (juce::Point<int> (w, h), juce::Point<int> (240, 30));
    free.setSize (w, h);
    // The slider is inset by 8 at each side and 3 above and below: 240 - 16 = 224 wide and 30 - 6
    // = 24 high.
    EXPECT_EQ (free.slider.getBounds(), juce::Rectangle<int> (8, 3, 224, 24));
    EXPECT_NEAR (free.slider.getValue(), 0.5, 1e-4);
    // None of these is a menu step, so a slider that snapped to the steps would fail.
    for (double v : { 1.25, 2.5, 7.75 })
    {
        // The synchronous notification runs the slider's callbacks before setValue returns, so the
        // parameter can be read on the next line.
        free.slider.setValue (v, juce::sendNotificationSync);
        EXPECT_NEAR (tree.value ("phaser_rate"), v, 1e-3) << v;
    }
}

TEST (EffectChoice, ResultsSetTheirParameters)
{
    struct Case
    {
        Effect effect;
        int id;
        const char* param; // parameter expected to change, empty for none
        float value;
        int division;      // division index handed on, -1 for none
    };
    // Place ids count from 9001, so 9002 gives index 1. Lower ids count from 1: delay id 9 hands
    // on division 8 and reverb id 6 selects type 5, the last of six. Delay 14 and reverb 7 must
    // change nothing, nor may 0, which JUCE returns for a dismissed menu.
    const Case cases[] = {
        { Effect::delay, 9002, "delay_place", 1.0f, -1 }, { Effect::reverb, 9001, "reverb_place", 0.0f, -1 },
        { Effect::delay, 9, "", 0.0f, 8 },                 { Effect::delay, 14, "", 0.0f, -1 },
        { Effect::reverb, 3, "reverb_type", 2.0f, -1 },    { Effect::reverb, 6, "reverb_type", 5.0f, -1 },
        { Effect::reverb, 7, "", 0.0f, -1 },               { Effect::reverb, 0, "", 0.0f, -1 },
        { Effect::phaser, 9002, "", 0.0f, -1 },
    };
    for (const auto& c : cases)
    {
        Tree tree;
        // The type's default is 2, the very value that id 3 selects, so it is moved to 0 to make
        // that change visible.
        tree.set ("reverb_type", 0.0f);
        const float before[] = { tree.value ("delay_place"), tree.value ("reverb_place"), tree.value ("reverb_type") };
        // Stays at -1 unless the handler calls back, which tells "no division" apart from division
        // 0.
        int division = -1;
        applyEffectChoice (tree.state, c.effect, c.id, [&division] (int d) { division = d; });
        EXPECT_EQ (division, c.division) << c.id;
        const char* ids[] = { "delay_place", "reverb_place", "reverb_type" };
        for (int i = 0; i < 3; ++i)
        {
            const bool target = juce::String (ids[i]) == c.param;
            // Checks all three parameters for each case, so a result that also moves one of the
            // others fails.
            EXPECT_NEAR (tree.value (ids[i]), target ? c.value : before[i], 1e-4f) << c.id << " " << ids[i];
        }
    }
}
} // namespace tonewell::face
