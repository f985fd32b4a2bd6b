// The chevron strip under the top bar and the "IN THE STRIP" checklist, alone and in the
// rig's editor.
#include "TreeHost.h"

#include "rigwindow/AmpEditor.h"
#include "editor/LayoutStrip.h"
#include "editor/UiText.h"
#include "processor/AmpProcessor.h"
#include "processor/Product.h"

#include <gtest/gtest.h>

namespace tonewell
{
namespace
{
// Stations 0 and 3 stay hidden, one at the head and one in the middle, so a slot's position
// differs from its station index.
std::vector<LayoutStrip::Item> fourOfSix()
{
    std::vector<LayoutStrip::Item> items (6);
    for (int i : { 1, 2, 4, 5 })
        items[static_cast<size_t> (i)].shown = true;
    for (auto& item : items)
        item.colour = juce::Colour (0xff9778ffu);
    return items;
}

// Lists the shown chevrons from left to right by their place on screen, not by station index, so
// it sees a change of display order.
juce::String chevronOrder (AmpEditor& editor)
{
    auto& strip = editor.getLayoutStrip();
    std::vector<std::pair<int, juce::String>> shown;
    for (int s = 0; s < static_cast<int> (strip.items.size()); ++s)
        if (strip.items[static_cast<size_t> (s)].shown)
            shown.emplace_back (strip.itemBounds (s).getX(), strip.items[static_cast<size_t> (s)].name);
    std::sort (shown.begin(), shown.end());
    juce::StringArray names;
    for (const auto& [x, name] : shown)
        names.add (name);
    return names.joinIntoString (",");
}
} // namespace

TEST (LayoutStrip, SlotsTileTheLaneExactly)
{
    LayoutStrip strip (fourOfSix());
    strip.setSize (500, 34);
    strip.itemsLeft = 0;
    strip.itemsRight = 398; // a 400 px lane, 392 px for the slots
    // Four shown stations share 392 px, 98 each, and start at 0, 98, 196 and 294. Hidden stations
    // get an empty rectangle and take no room.
    const std::pair<int, juce::Rectangle<int>> slots[] = {
        { 1, { 0, 6, 98, 22 } }, { 2, { 98, 6, 98, 22 } }, { 4, { 196, 6, 98, 22 } }, { 5, { 294, 6, 98, 22 } }, { 0, {} }, { 3, {} },
    };
    for (const auto& [station, bounds] : slots)
        EXPECT_EQ (strip.itemBounds (station), bounds) << station;

    // A display order puts station 5 first.
    strip.order = { 0, 5, 1, 2, 3, 4 };
    // The order moves positions but not indices: the shown stations now run 5, 1, 2, 4, and
    // station 0 still takes no slot.
    EXPECT_EQ (strip.itemBounds (5).getX(), 0);
    EXPECT_EQ (strip.itemBounds (4).getX(), 294);
}

TEST (LayoutStrip, AClickAsksToSwitchTheChevronsStation)
{
    LayoutStrip strip (fourOfSix());
    strip.setSize (500, 34);
    std::vector<std::pair<int, bool>> asked;
    // The callback gets the state being asked for, the opposite of the present one: station 4 is
    // off and asks for true, station 1 is on and asks for false.
    strip.onToggle = [&] (int station, bool on) { asked.emplace_back (station, on); };
    strip.items[4].on = false;
    const auto slot = strip.itemBounds (4);
    strip.mouseDown (test::mouseAt (strip, slot.getCentre().toFloat()));
    strip.mouseDown (test::mouseAt (strip, strip.itemBounds (1).getCentre().toFloat()));
    strip.mouseDown (test::mouseAt (strip, slot.getCentre().toFloat(), juce::ModifierKeys::rightButtonModifier));
    // The entries are read by index below, so a wrong count has to end the test here.
    ASSERT_EQ (asked.size(), 2u) << "a right-click is not a switch";
    EXPECT_EQ (asked[0], std::make_pair (4, true));
    EXPECT_EQ (asked[1], std::make_pair (1, false));
    EXPECT_FALSE (strip.items[4].on) << "the strip waits for the parameter";
}

TEST (LayoutStrip, OffChevronsAreDimmed)
{
    LayoutStrip strip (fourOfSix());
    strip.setSize (500, 34);
    strip.items[2].on = false;
    // Both chevrons have the same colour and are read at the same spot of their outline, so the
    // difference comes from the dimming.
    const auto image = strip.createComponentSnapshot (strip.getLocalBounds(), true, 1.0f);
    // The top edge of each chevron: the outline over the fill, at alpha 204 on and 67 off.
    const auto lit = image.getPixelAt (strip.itemBounds (1).getCentreX(), strip.itemBounds (1).getY());
    const auto dim = image.getPixelAt (strip.itemBounds (2).getCentreX(), strip.itemBounds (2).getY());
    EXPECT_GT (lit.getBlue(), dim.getBlue() + 60) << lit.toDisplayString (true) << " " << dim.toDisplayString (true);
}

class RigStrip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        processor = std::make_unique<AmpProcessor> (rigProduct());
        // These switches are set before the editor exists, so it opens with COMP, DRIVE and DELAY
        // already in place.
        for (const char* id : { "comp_present", "drive_present", "delay_on" })
            param (id).setValueNotifyingHost (1.0f);
        // createEditor hands over ownership, and the fixture keeps the editor until TearDown.
        editor.reset (dynamic_cast<AmpEditor*> (processor->createEditor()));
        editor->setSize (1482, 540);
        // Catches a menu instead of opening it. The test reads the rows from caught and plays the
        // user by calling answer with an item id.
        setMenuHook ([this] (const juce::PopupMenu& menu, const juce::PopupMenu::Options&, std::function<void (int)> callback) {
            caught = menu;
            answer = std::move (callback);
        });
    }
    void TearDown() override
    {
        // The hook captures this fixture, so it is removed before anything is torn down. The
        // editor goes before the processor it was created by.
        setMenuHook (nullptr);
        editor.reset();
        processor.reset();
    }
    juce::RangedAudioParameter& param (const char* id) { return *processor->getParameterTree().getParameter (id); }
    // Counts the steps of the active slot, since each slot has its own undo list.
    size_t undoSteps()
    {
        auto& ws = processor->getWorkspace();
        return ws.slots[static_cast<size_t> (ws.active)].undo.size();
    }

    std::unique_ptr<AmpProcessor> processor;
    std::unique_ptr<AmpEditor> editor;
    juce::PopupMenu caught;
    std::function<void (int)> answer;
};

TEST_F (RigStrip, ChevronsFollowTheChainAndItsSwitches)
{
    EXPECT_EQ (chevronOrder (*editor), "GATE,COMP,DRIVE,AMP,DELAY,REVERB,CAB IR,LIMIT");
    // Each place parameter moves its own block: at 1, DELAY and REVERB stand behind CAB IR and
    // keep their order.
    param ("delay_place").setValueNotifyingHost (1.0f);
    param ("reverb_place").setValueNotifyingHost (1.0f);
    EXPECT_EQ (chevronOrder (*editor), "GATE,COMP,DRIVE,AMP,CAB IR,DELAY,REVERB,LIMIT");
    EXPECT_EQ (editor->getFaceplate().blockFor ("DELAY")->getX(), editor->getFaceplate().blockFor ("CAB IR")->getRight() + 14)
        << "the faceplate moved DELAY behind the cabinet too";

    // A click on the lit DELAY chevron switches delay_on off in one gesture; the chevron dims.
    auto& strip = editor->getLayoutStrip();
    const int delay = indexOf (Station::delay);
    // Counts the begin and end calls on the parameter; a host needs them in pairs to record one
    // change.
    test::GestureCount gestures (param ("delay_on"));
    strip.mouseDown (test::mouseAt (strip, strip.itemBounds (delay).getCentre().toFloat()));
    EXPECT_LT (param ("delay_on").getValue(), 0.5f);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    // The click makes a round trip: the strip asks, the parameter changes, and the change comes
    // back to dim the chevron and switch the block off.
    EXPECT_FALSE (strip.items[static_cast<size_t> (delay)].on);
    EXPECT_FALSE (editor->getFaceplate().blockFor ("DELAY")->isOn());
}

TEST_F (RigStrip, TheChecklistTakesABlockOutAsOneUndoStep)
{
    auto& strip = editor->getLayoutStrip();
    ASSERT_NE (strip.getChecklistButton(), nullptr);
    editor->showChecklist (*strip.getChecklistButton());
    juce::StringArray items;
    // The id is looked up by the row's text, so the test does not depend on how the checklist
    // numbers its items.
    int driveId = 0;
    for (juce::PopupMenu::MenuItemIterator it (caught); it.next();)
    {
        const auto& item = it.getItem();
        items.add (item.text + (item.isTicked ? "*" : ""));
        if (item.text == "DRIVE")
            driveId = item.itemID;
    }
    // The heading comes through as a row too; the ticks mark the blocks that are present.
    EXPECT_EQ (items.joinIntoString (","), "IN THE STRIP,COMP*,DRIVE*");

    // Let the workspace settle the set-up changes into their own step first.
    for (int i = 0; i < 40; ++i)
        processor->getWorkspace().tick();
    const auto before = undoSteps();
    answer (0);
    EXPECT_EQ (undoSteps(), before) << "a dismissed menu records nothing";
    EXPECT_GT (param ("drive_present").getValue(), 0.5f);

    // The first menu has been answered, so a new one is opened to get a new callback. The id found
    // above serves again.
    editor->showChecklist (*strip.getChecklistButton());
    answer (driveId);
    EXPECT_LT (param ("drive_present").getValue(), 0.5f);
    // No ticks run between the answer and this check, so the answer itself records the step rather
    // than waiting for the workspace to settle.
    EXPECT_EQ (undoSteps(), before + 1);
    EXPECT_EQ (chevronOrder (*editor), "GATE,COMP,AMP,DELAY,REVERB,CAB IR,LIMIT");
    EXPECT_FALSE (editor->getFaceplate().blockFor ("DRIVE")->isVisible());
    // The window narrows to the widest the smaller strip allows.
    EXPECT_EQ (editor->getMinimumWidth(), 1214);
    // SetUp made the editor 1482 px wide and the test does not resize it, so the editor pulls
    // itself in when the block goes.
    EXPECT_EQ (editor->getDesignWidth(), 1214);
    EXPECT_EQ (editor->getWidth(), 1218);

    processor->getWorkspace().undo();
    EXPECT_GT (param ("drive_present").getValue(), 0.5f) << "one undo brings DRIVE back";
}
} // namespace tonewell
