// The cabinet panel over a real rig, as the console shows it, and the drawn-cabinet menu
// of a product whose channel set uses drawn cabinets.
#include "CabinetHost.h"

#include "cabinet/Presets.h"

namespace cabinet_test
{
namespace
{
// Flattens the sections into "title:count" strings, so one vector comparison checks titles, order
// and counts together; a section Yours with two files reads "Yours:2".
std::vector<juce::String> sectionsOf (const tonewell::face::CabPanel& panel)
{
    std::vector<juce::String> titles;
    for (const auto& s : panel.sections)
        titles.push_back (s.title + ":" + juce::String (s.count));
    return titles;
}

TEST_F (CabinetHost, ThePanelListsTheRigsFilesAndItsKeysActOnTheRig)
{
    // The file has to be on disk before the scan and listed before it is selected. Swapped, the
    // scan would not find it.
    writeWav (user.getChildFile ("mine.wav"));
    rig->scanUserCabs();
    select ("mine.wav");
    int endTaps = 0, cabinetRefreshes = 0, closes = 0;
    std::unique_ptr<juce::Component> shown;
    shelf->endTap = [&] { ++endTaps; };
    shelf->refreshCabinet = [&] { ++cabinetRefreshes; };
    shelf->closeSheet = [&] { ++closes; };
    shelf->consoleSize = [] { return juce::Point<int> (1100, 620); };
    // The sheet's content arrives with its ownership. shown keeps the panel alive for the raw
    // pointer taken below, and also past the end of the shelf.
    shelf->showSheet = [&] (std::unique_ptr<juce::Component> content) { shown = std::move (content); };

    shelf->showCabs();
    EXPECT_EQ (endTaps, 1);
    auto* panel = dynamic_cast<tonewell::face::CabPanel*> (shown.get());
    ASSERT_NE (panel, nullptr);
    // The limit is the console size less 72 on both axes: 1100 - 72 = 1028 and 620 - 72 = 548.
    EXPECT_EQ (panel->limit, juce::Point<int> (1028, 548));
    EXPECT_EQ (sectionsOf (*panel), (std::vector<juce::String> { "Closed:1", "Open:1", "Yours:1" }));
    // Row indices run on through the sections. With one file in each of the three, Closed holds
    // row 0, Open row 1 and Yours row 2, so 2 is mine.wav.
    EXPECT_EQ (panel->selected, 2);
    EXPECT_TRUE (panel->renameKey.isEnabled());

    // A row chooses its file, a factory one too; the cabinet comes on.
    rig->setCabOn (false);
    panel->onChoose (1);
    EXPECT_EQ (currentName(), "wide");
    EXPECT_TRUE (rig->cabOn());
    EXPECT_EQ (channelRefreshes, 1);
    // Choosing acts on the rig; the test refreshes the panel by hand before it reads the selected
    // row and the state of the keys again.
    panel->refresh();
    EXPECT_EQ (panel->selected, 1);
    // Row 1 is a factory file, which can be played but not removed.
    EXPECT_FALSE (panel->removeKey.isEnabled());

    // The handler is called directly, so no mouse event or visible window is needed.
    panel->bypassKey.onClick();
    EXPECT_FALSE (rig->cabOn());
    EXPECT_TRUE (panel->bypassed);
    EXPECT_TRUE (panel->bypassKey.lit);
    // One cabinet refresh in total after a row choice and a bypass press. The row choice was
    // counted by channelRefreshes above.
    EXPECT_EQ (cabinetRefreshes, 1);

    // A file dropped while the panel is open shows on its next tick, chosen.
    const auto dropped = outside.getChildFile ("dropped.wav");
    writeWav (dropped, 100, 0.9f);
    shelf->addCabs ({ dropped.getFullPathName() });
    // The tick is run by hand, so the test neither waits nor needs a running message loop.
    panel->timerCallback();
    EXPECT_EQ (sectionsOf (*panel), (std::vector<juce::String> { "Closed:1", "Open:1", "Yours:2" }));
    // The listed path lies in the user folder, not in the outside folder the file was dropped
    // from.
    EXPECT_EQ (panel->names[panel->selected], user.getChildFile ("dropped.wav").getFullPathName());
    // The bypass key had switched the cabinet off; adding a file has switched it on again.
    EXPECT_FALSE (panel->bypassed);

    // A state naming no listed file lights nothing and offers nothing to save.
    live().setProperty ("cab_ir_name", "not a listed file", nullptr);
    // Both properties are overwritten before the tick, so that neither the name nor the content
    // still points to a listed file.
    live().setProperty ("cab_ir_user", "no such content", nullptr);
    panel->timerCallback();
    EXPECT_EQ (panel->selected, -1);
    EXPECT_FALSE (panel->saveKey.isEnabled());
    // After the tick above selected is -1. A listed user file is chosen again before the remove
    // and rename keys are pressed.
    select ("mine.wav");
    panel->timerCallback();

    panel->onAdd();
    EXPECT_EQ (requests.size(), 1u);
    panel->onRemove();
    panel->onRename();
    // Removing and renaming raise one question each, while adding went to requests instead.
    EXPECT_EQ (asked.size(), 2u);
    panel->onClose();
    EXPECT_EQ (closes, 1);

    // Keys pressed after the shelf is gone do nothing.
    shelf.reset();
    // shown still owns the panel, so its callbacks outlive the shelf they act on and have to cope
    // with its absence. closes staying at 1 shows that the second onClose reached nothing.
    panel->onChoose (0);
    panel->onClose();
    EXPECT_EQ (closes, 1);
}

//==============================================================================
struct DrawnCabinets : ::testing::Test
{
    void SetUp() override
    {
        // The packs are written first because the processor is made over them.
        writePacksFor ("MossdenAmp", tonewell::mossden::channels());
        processor = makeProcessor (tonewell::mossden::product());
        // A request for a synthesised cabinet is counted and goes no further, so no impulse
        // response has to be computed here.
        rig().requestCabSynth = [this] (const cabir::State&) { ++requests; };
        shelf = std::make_unique<tonewell::face::CabinetShelf> (rig());
        shelf->refreshChannel = [this] { ++channelRefreshes; };
        shelf->refreshCabinet = [this] { ++cabinetRefreshes; };
        shelf->showMenu = [this] (juce::PopupMenu menu) { shown.push_back (std::move (menu)); };
        shelf->endTap = [this] { ++endTaps; };
    }

    tonewell::channels::Rig& rig() { return engineOf (*processor).rig; }

    struct Row
    {
        juce::String text;
        bool ticked, header;
    };

    // Reads the top level of a menu as plain rows. Separators are dropped so that indices stay
    // predictable: the header at 0, then the cabinets, and the off entry last.
    static std::vector<Row> rowsOf (const juce::PopupMenu& menu)
    {
        std::vector<Row> rows;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            if (! item.isSeparator)
                rows.push_back ({ item.text, item.isTicked, item.isSectionHeader });
        }
        return rows;
    }

    // Runs the first entry that has this text and an action, synchronously. FAIL returns from the
    // function it stands in, which is why this helper returns void.
    static void run (const juce::PopupMenu& menu, const juce::String& text)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().text == text && it.getItem().action)
                return it.getItem().action();
        FAIL() << "no entry " << text;
    }

    // Members are destroyed in reverse order, so the menus and the shelf go before the processor
    // whose rig the shelf was built on.
    std::unique_ptr<tonewell::AmpProcessor> processor;
    std::unique_ptr<tonewell::face::CabinetShelf> shelf;
    std::vector<juce::PopupMenu> shown;
    int requests = 0, channelRefreshes = 0, cabinetRefreshes = 0, endTaps = 0;
};

TEST_F (DrawnCabinets, TheMenuNamesTheFeaturedCabinetsAndTicksTheOneThatPlays)
{
    rig().setCabinetIndex (4);
    rig().setCabOn (true);
    shelf->showDrawnCabs();
    EXPECT_EQ (endTaps, 1);
    ASSERT_EQ (shown.size(), 1u);
    const auto rows = rowsOf (shown[0]);
    const auto& featured = cabir::Presets::top12 (2);
    // Two rows more than there are cabinets: the header in front and the off entry at the end.
    ASSERT_EQ (rows.size(), featured.size() + 2);
    EXPECT_TRUE (rows[0].header);
    EXPECT_EQ (rows[0].text, "CABINET");
    for (size_t i = 0; i < featured.size(); ++i)
    {
        EXPECT_EQ (rows[i + 1].text, juce::String::fromUTF8 (featured[i].name.c_str()));
        // The header takes row 0, so cabinet i stands in row i + 1; slot 4 is ticked in row 5.
        EXPECT_EQ (rows[i + 1].ticked, i == 4) << i;
    }
    EXPECT_EQ (rows.back().text, "CABINET OFF");
    EXPECT_FALSE (rows.back().ticked);
    for (juce::PopupMenu::MenuItemIterator it (shown[0]); it.next();)
    {
        if (! it.getItem().isSeparator && ! it.getItem().isSectionHeader)
        {
            EXPECT_EQ (it.getItem().colour, juce::Colour (0xffb9a6ff));
        }
    }
}

TEST_F (DrawnCabinets, WithTheCabinetOffOnlyOffIsTickedAndAnyCabinetSwitchesItOn)
{
    rig().setCabOn (false);
    // One menu is built while the cabinet is off and used for the rest of the test, so its entries
    // have to read the rig when they run, not when the menu was built.
    const auto menu = shelf->drawnCabMenu();
    for (const auto& row : rowsOf (menu))
        EXPECT_EQ (row.ticked, row.text == "CABINET OFF") << row.text;

    const auto seventh = juce::String::fromUTF8 (cabir::Presets::top12 (2)[7].name.c_str());
    run (menu, seventh);
    EXPECT_EQ (rig().cabinetIndex(), 7);
    EXPECT_TRUE (rig().cabOn());
    EXPECT_EQ (channelRefreshes, 1);
    // At least one request: the test does not fix how many a single choice may cause.
    EXPECT_GE (requests, 1);

    // OFF switches to the opposite of what is in place when it is chosen.
    run (menu, "CABINET OFF");
    EXPECT_FALSE (rig().cabOn());
    run (menu, "CABINET OFF");
    EXPECT_TRUE (rig().cabOn());
    // One cabinet refresh for each of the two OFF presses; choosing a cabinet raised
    // channelRefreshes instead.
    EXPECT_EQ (cabinetRefreshes, 2);

    shelf.reset();
    run (menu, "CABINET OFF");
    // The cabinet was on, so an entry that still acted would have switched it off.
    EXPECT_TRUE (rig().cabOn());
}
} // namespace
} // namespace cabinet_test
