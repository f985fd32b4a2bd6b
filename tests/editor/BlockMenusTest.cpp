// The stations' options menus on the rig's own parameters, and the bass filter presets on a
// tree that declares the bass parameters.
#include "TreeHost.h"

#include "editor/BlockMenus.h"
#include "editor/UiText.h"
#include "processor/AmpProcessor.h"
#include "processor/Product.h"

#include <gtest/gtest.h>

#include <memory>

namespace tonewell
{
namespace
{
// Builds a station's options menu from live parameters, flattens the popup into rows, and either
// compares those rows as one line of text or runs an item's action and reads the parameter back. A
// menu shows the values it was built with, so the tests set parameters first and build the menu
// afterwards. Ids and actions are tied together: the action for id n sits at index n - 1. The bass
// filter test uses a small parameter tree of its own in place of the rig's processor.
struct Row
{
    int id;
    juce::String text;
    bool ticked, enabled;
};

// The items of a submenu of the menu by its label (the top level with an empty label).
std::vector<Row> rowsOf (const juce::PopupMenu& popup, const juce::String& label = {})
{
    std::vector<Row> rows;
    for (juce::PopupMenu::MenuItemIterator it (popup); it.next();)
    {
        const auto& item = it.getItem();
        if (label.isNotEmpty())
        {
            // The inner call has no label, so it lists the submenu's own items. A label that
            // matches nothing gives an empty list, and the caller's text comparison then fails.
            if (item.text == label && item.subMenu != nullptr)
                return rowsOf (*item.subMenu);
            continue;
        }
        rows.push_back ({ item.itemID, item.isSeparator ? juce::String ("--") : item.text, item.isTicked, item.isEnabled });
    }
    return rows;
}

// A star marks a ticked row and an exclamation mark a disabled one, so "437 ms (custom)*!" is the
// current value and cannot be picked.
juce::String texts (const std::vector<Row>& rows)
{
    juce::StringArray out;
    for (const auto& r : rows)
        out.add (r.text + (r.ticked ? "*" : "") + (r.enabled ? "" : "!"));
    return out.joinIntoString (",");
}

class RigMenus : public ::testing::Test
{
protected:
    RigMenus() : processor (std::make_unique<AmpProcessor> (rigProduct())) {}
    juce::AudioProcessorValueTreeState& tree() { return processor->getParameterTree(); }
    void set (const char* id, float value) { tree().getParameter (id)->setValueNotifyingHost (tree().getParameter (id)->convertTo0to1 (value)); }
    float get (const char* id) { return tree().getParameter (id)->convertFrom0to1 (tree().getParameter (id)->getValue()); }
    void choose (bass::Menu& menu, const juce::String& label, const juce::String& text)
    {
        const auto rows = label.isEmpty() ? rowsOf (menu.popup) : rowsOf (menu.popup, label);
        for (const auto& r : rows)
            if (r.text == text)
            {
                // Ids start at 1 because JUCE reports 0 for a dismissed menu; id 3 therefore runs
                // actions[2].
                menu.actions[static_cast<size_t> (r.id - 1)]();
                return;
            }
        ADD_FAILURE() << "no item " << text << " in " << label;
    }

    std::unique_ptr<AmpProcessor> processor;
};
} // namespace

TEST (BlockMenuTexts, ValuesReadAsTheirUnits)
{
    const std::pair<float, const char*> hz[] = { { 3500, "3.5 kHz" }, { 4000, "4.0 kHz" }, { 10500, "10.5 kHz" }, { 18, "18 Hz" },
                                                 { 250, "250 Hz" },   { 5.5f, "5.5 Hz" } };
    for (const auto& [v, text] : hz)
        EXPECT_EQ (bass::hzText (v), text);
    const std::pair<float, const char*> ms[] = { { 60, "60 ms" }, { -20, "-20 ms" }, { 0, "0 ms" }, { 7.5f, "7.5 ms" }, { 437, "437 ms" } };
    for (const auto& [v, text] : ms)
        EXPECT_EQ (bass::msText (v), text);
    // Both values lie exactly halfway. Rounding halves up would give 13 and 14, so it is the 12.5
    // case that tells the two rules apart.
    EXPECT_EQ (bass::percentText (12.5f), "12 %") << "halves to the even neighbour";
    EXPECT_EQ (bass::percentText (13.5f), "14 %");
}

TEST_F (RigMenus, StepsShowACustomValueWhereItFalls)
{
    struct Case
    {
        float value;
        const char* shown;
    };
    // 437 gets a row of its own between 375 and 500, while 20 and 2000 land before the first step
    // and after the last. 1502 is close enough to tick the 1500 step, with no custom row.
    const Case cases[] = {
        { 437.0f, "60 ms,120 ms,250 ms,350 ms,375 ms,437 ms (custom)*!,500 ms,750 ms,1000 ms,1500 ms" },
        { 1502.0f, "60 ms,120 ms,250 ms,350 ms,375 ms,500 ms,750 ms,1000 ms,1500 ms*" },
        { 2000.0f, "60 ms,120 ms,250 ms,350 ms,375 ms,500 ms,750 ms,1000 ms,1500 ms,2000 ms (custom)*!" },
        { 20.0f, "20 ms (custom)*!,60 ms,120 ms,250 ms,350 ms,375 ms,500 ms,750 ms,1000 ms,1500 ms" },
    };
    for (const auto& c : cases)
    {
        set ("delay_time_ms", c.value);
        const auto menu = bass::blockMenu (tree(), "DELAY");
        EXPECT_EQ (texts (rowsOf (menu.popup, "TIME (FREE)")), c.shown) << c.value;
    }

    // This parameter is a fraction: 0.3 reads as 30 % and falls between the 25 and 50 steps.
    set ("cab_trim", 0.3f);
    const auto cab = bass::blockMenu (tree(), "CAB IR");
    EXPECT_EQ (texts (rowsOf (cab.popup, "TRIM KEEPS")),
               "10 % of the IR,25 % of the IR,30 % of the IR (custom)*!,50 % of the IR,75 % of the IR,100 % of the IR");
}

TEST_F (RigMenus, EachStationsMenuStartsWithOnAndEndsWithReset)
{
    const auto comp = bass::blockMenu (tree(), "COMP");
    const auto top = texts (rowsOf (comp.popup));
    EXPECT_TRUE (top.startsWith ("ON")) << top;
    EXPECT_TRUE (top.contains ("--,ATTACK,RELEASE,--,RESET")) << top;
    // Dropping the star keeps this check on names and order, whichever attack is the default.
    EXPECT_EQ (texts (rowsOf (comp.popup, "ATTACK")).removeCharacters ("*"), "Slow,Med,Fast");

    const auto delay = texts (rowsOf (bass::blockMenu (tree(), "DELAY").popup));
    EXPECT_TRUE (delay.startsWith ("ON")) << delay;
    EXPECT_TRUE (delay.contains ("SYNC")) << delay;
    EXPECT_TRUE (delay.endsWith ("PLACE,--,RESET")) << delay;

    // Stations without options, and a name that is no station, give an empty popup and no actions.
    for (const char* station : { "TUNER", "GATE", "DRIVE", "PHASER", "LIMIT", "IN", "OUT", "NOTHING" })
    {
        const auto menu = bass::blockMenu (tree(), station);
        EXPECT_EQ (menu.popup.getNumItems(), 0) << station;
        EXPECT_TRUE (menu.actions.empty()) << station;
    }
}

TEST_F (RigMenus, ResetReturnsTheBlocksParametersButNotItsSwitches)
{
    set ("comp_on", 1.0f);
    set ("comp_present", 1.0f);
    const auto* attack = tree().getParameter ("comp_attack");
    const float attackDefault = attack->convertFrom0to1 (attack->getDefaultValue());
    // Moves away from the default whatever it is: a default of 1 or 2 gives 0, a default of 0
    // gives 2. Without a real change the reset below would prove nothing.
    set ("comp_attack", attackDefault > 0.5f ? 0.0f : 2.0f);
    ASSERT_NE (get ("comp_attack"), attackDefault);

    auto menu = bass::blockMenu (tree(), "COMP");
    choose (menu, {}, "RESET");
    EXPECT_EQ (get ("comp_attack"), attackDefault);
    EXPECT_GT (get ("comp_on"), 0.5f);
    EXPECT_GT (get ("comp_present"), 0.5f);
}

TEST_F (RigMenus, ATogglesWritesTheOppositeOfWhatItShowed)
{
    set ("delay_sync", 0.0f);
    auto first = bass::blockMenu (tree(), "DELAY");
    choose (first, {}, "SYNC");
    EXPECT_GT (get ("delay_sync"), 0.5f);
    // The first menu was built while SYNC was off. A new one is needed to show it on, and choosing
    // SYNC there writes off.
    auto second = bass::blockMenu (tree(), "DELAY");
    choose (second, {}, "SYNC");
    EXPECT_LT (get ("delay_sync"), 0.5f);
}

TEST_F (RigMenus, AChoiceAfterTheBlockClosedDoesNothing)
{
    std::function<void (int)> answer;
    // Keeps the menu's callback instead of opening a popup, so the answer can be given after the
    // block has been destroyed.
    setMenuHook ([&] (const juce::PopupMenu&, const juce::PopupMenu::Options&, std::function<void (int)> callback) { answer = std::move (callback); });
    set ("delay_sync", 0.0f);
    auto block = std::make_unique<juce::Component>();
    auto menu = bass::blockMenu (tree(), "DELAY");
    // The id has to be read here, because the menu is moved away when it is shown.
    int syncId = 0;
    for (const auto& r : rowsOf (menu.popup))
        if (r.text == "SYNC")
            syncId = r.id;
    bass::show (std::move (menu), block.get());
    block.reset();
    ASSERT_TRUE (answer);
    answer (syncId);
    EXPECT_LT (get ("delay_sync"), 0.5f);
    // An id with no action behind it must be ignored as well.
    answer (999);
    // The hook refers to a local of this test, so it is removed before that local goes away.
    setMenuHook (nullptr);
}

TEST (BassFilterMenus, AFrequencyAlsoPicksItsTuningAndSwitchesTheFilterOn)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // The default index 1 selects "4", so the test starts on the four-string list and has to
    // switch to index 0.
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "bass_hpf", 1 }, "bass_hpf", juce::StringArray { "5", "4" }, 1));
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "bass_hpf_on", 1 }, "bass_hpf_on", false));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "bass_hpf_hz_5", 1 }, "hz5", juce::NormalisableRange<float> (10, 60), 20));
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "bass_hpf_hz_4", 1 }, "hz4", juce::NormalisableRange<float> (10, 60), 33));
    test::TreeHost host (std::move (layout));

    bass::Menu menu;
    juce::PopupMenu hpf;
    bass::addHpf (menu, hpf, host.tree);
    // With the four-string tuning chosen, the five-string steps show no tick and no custom item.
    EXPECT_EQ (texts (rowsOf (hpf)), "5 STR,18 Hz,20 Hz,22 Hz,25 Hz,28 Hz,4 STR,28 Hz,30 Hz,32 Hz,33 Hz (custom)*!,35 Hz,40 Hz");

    // "22 Hz" occurs in the five-string list alone. A text such as "28 Hz" stands in both lists
    // and would not identify one item.
    int at22 = 0;
    for (const auto& r : rowsOf (hpf))
        if (r.text == "22 Hz")
            at22 = r.id;
    // One action writes three parameters: the five-string frequency, the tuning and the filter's
    // switch.
    menu.actions[static_cast<size_t> (at22 - 1)]();
    auto value = [&] (const char* id) { return host[id].convertFrom0to1 (host[id].getValue()); };
    EXPECT_FLOAT_EQ (value ("bass_hpf_hz_5"), 22.0f);
    EXPECT_FLOAT_EQ (value ("bass_hpf"), 0.0f);
    EXPECT_FLOAT_EQ (value ("bass_hpf_on"), 1.0f);
    EXPECT_FLOAT_EQ (value ("bass_hpf_hz_4"), 33.0f) << "the other list's frequency is left alone";
}
} // namespace tonewell
