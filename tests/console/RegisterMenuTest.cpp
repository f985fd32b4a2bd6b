// The register keys' menu: one "Copy X to Y" entry per other slot, and its action copying
// a slot onto the playing one as one undo step.
#include "AmpFixture.h"
#include "RecordedSeams.h"
#include "console/RegisterMenu.h"
#include "products/MossdenProduct.h"

namespace
{
using namespace amps_test;
using console_test::RecordedSeams;
using console_test::rowsOf;
using tonewell::face::RegisterMenu;

struct RegisterMenuTest : ::testing::Test
{
    void SetUp() override
    {
        writePacksFor ("MossdenAmp", tonewell::mossden::channels());
        processor = makeProcessor (tonewell::mossden::product());
        menu = std::make_unique<RegisterMenu> (processor->getWorkspace(), seen.seams());
    }

    std::unique_ptr<tonewell::AmpProcessor> processor;
    RecordedSeams seen;
    std::unique_ptr<RegisterMenu> menu;
};

TEST_F (RegisterMenuTest, EachKeyOffersTheOtherSlots)
{
    const struct
    {
        int from;
        // Slots count from 0 but entry ids from 1, because 0 means a dismissed menu. From slot 1
        // (B) the ids are 1, 3 and 4: its own, 2, is left out and the others do not close up.
        std::vector<std::pair<const char*, int>> entries;
    } cases[] = {
        { 3, { { "Copy D to A", 1 }, { "Copy D to B", 2 }, { "Copy D to C", 3 } } },
        { 1, { { "Copy B to A", 1 }, { "Copy B to C", 3 }, { "Copy B to D", 4 } } },
    };
    for (const auto& c : cases)
    {
        const auto rows = rowsOf (menu->build (c.from));
        ASSERT_EQ (rows.size(), c.entries.size());
        for (size_t i = 0; i < rows.size(); ++i)
        {
            EXPECT_EQ (rows[i].text, c.entries[i].first);
            EXPECT_EQ (rows[i].id, c.entries[i].second);
            EXPECT_TRUE (rows[i].enabled);
            EXPECT_FALSE (rows[i].ticked);
            EXPECT_EQ (rows[i].colour, juce::Colour (0xffb9a6ff));
        }
    }
}

TEST_F (RegisterMenuTest, CopyingOntoThePlayingSlotIsOneStep)
{
    auto& workspace = processor->getWorkspace();
    // Slot D gets 66 and slot A gets 12, each committed while it is the active slot. A is selected
    // last, so it is the playing slot that the copy lands on.
    workspace.select (3);
    set (*processor, "reverb_mix", 66.0f);
    workspace.commit();
    workspace.select (0);
    set (*processor, "reverb_mix", 12.0f);
    workspace.commit();
    const auto steps = workspace.activeSlot().undo.size();

    juce::Component key;
    menu->show (3, key);
    ASSERT_EQ (seen.menus.size(), 1u);
    EXPECT_EQ (seen.menus[0].options.getTargetComponent(), &key);
    const auto& shown = seen.menus[0].menu;
    // Points into the menu copy kept by the recorder, so it stays valid after the register menu
    // itself is deleted.
    const auto* copy = console_test::itemNamed (shown, "Copy D to A");
    ASSERT_NE (copy, nullptr);
    // The entry carries its own action, called here directly as a real popup would on a click; the
    // recorded reply is not used.
    copy->action();
    EXPECT_FLOAT_EQ (value (*processor, "reverb_mix"), 66.0f);
    EXPECT_EQ (workspace.activeSlot().undo.size(), steps + 1);

    // An entry chosen after the console is gone does nothing.
    set (*processor, "reverb_mix", 12.0f);
    workspace.commit();
    // Held apart and called after the reset, like a popup still open when its owner goes away.
    const auto action = copy->action;
    menu.reset();
    action();
    EXPECT_FLOAT_EQ (value (*processor, "reverb_mix"), 12.0f);
}
} // namespace
