// The station rules and the faceplate's placement of blocks.
#include "TreeHost.h"

#include "rigwindow/FaceplateView.h"
#include "editor/Stations.h"
#include "editor/UiText.h"
#include "processor/Product.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tonewell
{
namespace
{
// Starts from rigProduct() and overrides just the four flags the tests vary, so everything else in
// the product stays as the rig has it.
Product productWith (bool bass, bool comp, bool drive, bool phaser)
{
    Product p = rigProduct();
    p.isBass = bass ? 1 : 0;
    p.hasComp = comp;
    p.hasDrive = drive;
    p.hasPhaser = phaser;
    return p;
}

// Joins the station indices into one string such as "0,1,2", so a failed comparison prints both
// complete orders instead of a single differing element.
juce::String orderText (const std::vector<int>& order)
{
    juce::StringArray parts;
    for (int s : order)
        parts.add (juce::String (s));
    return parts.joinIntoString (",");
}
} // namespace

TEST (Stations, ProductFlagsDecideWhichStationsExist)
{
    // The delay and reverb switches are left out of this tree on purpose or not at all needed:
    // positions 10 and 11 still expect '1', because a switch the tree lacks counts as in.
    test::TreeHost host ({ { "comp_present", true }, { "drive_present", true }, { "octave_present", true },
                           { "filter_present", true }, { "chorus_present", true } });
    struct Case
    {
        Product product;
        const char* present; // one letter per station 0..14
    };
    // Position s of the string is station s. With comp and drive, positions 3 and 6 are '1';
    // without them both fall to '0'; the phaser adds position 9. The bass row has '1' at 3 to 5
    // and 8 although its hasComp flag is false, so on a bass the compressor does not depend on
    // that flag.
    const Case cases[] = {
        { productWith (false, true, true, false), "111100110011111" },
        { productWith (false, false, false, false), "111000010011111" },
        { productWith (false, false, false, true), "111000010111111" },
        { productWith (true, false, false, false), "111111011011111" },
    };
    for (const auto& c : cases)
        for (int s = 0; s < stationCount; ++s)
            EXPECT_EQ (stations::present (c.product, host.tree, s), c.present[s] == '1') << "station " << s << " of " << c.present;

    // Presence needs both sides: the product still has a compressor here, but its switch in the
    // tree is now off. This comes after the loop because the cases above share the host and expect
    // the switch on.
    host["comp_present"].setValueNotifyingHost (0.0f);
    EXPECT_FALSE (stations::present (productWith (false, true, true, false), host.tree, indexOf (Station::comp)));
    EXPECT_TRUE (stations::warm (indexOf (Station::amp)));
    EXPECT_TRUE (stations::warm (indexOf (Station::cab)));
    EXPECT_FALSE (stations::warm (indexOf (Station::delay)));
}

TEST (Stations, MinimumWidthFollowsThePresentBlocks)
{
    struct Case
    {
        // comp and drive are what the product has; compIn and driveIn are the switches in the
        // parameter tree.
        bool comp, drive, compIn, driveIn;
        int width;
    };
    // A block that is out takes its own width and one 14 pixel gap with it: 1478 - (320 + 14) =
    // 1144 without COMP, 1478 - (250 + 14) = 1214 without DRIVE, and 880 without both. The last
    // case reaches the same 880 with both switches on, since the product has neither block.
    const Case cases[] = {
        { true, true, true, true, 1478 },  { true, true, false, true, 1144 }, { true, true, true, false, 1214 },
        { true, true, false, false, 880 }, { false, false, true, true, 880 },
    };
    for (const auto& c : cases)
    {
        test::TreeHost host ({ { "comp_present", c.compIn }, { "drive_present", c.driveIn } });
        EXPECT_EQ (stations::minimumWidth (productWith (false, c.comp, c.drive, false), host.tree), c.width);
    }
    test::TreeHost bare ({});
    EXPECT_EQ (stations::minimumWidth (productWith (false, true, true, false), bare.tree), 1478) << "missing switches count as in";

    // Bass: the wider of the two rows; the second row holds the device's IR details, from the font.
    const int c = static_cast<int> (std::ceil (ui::textWidth ("5000ms  |  192.0kHz  |  32-bit  |  stereo", ui::font (13.0f), 0.0f)));
    // The details column is the text width plus 94, but at least 226. The two branches meet
    // without a jump: a text of 132 gives 226 and one of 133 gives 227. The text is measured
    // rather than written as a number because its width depends on the font in use.
    const int info = c < 133 ? 226 : c + 94;
    EXPECT_EQ (stations::irInfoWidth(), info);
    test::TreeHost none ({ { "octave_present", false }, { "filter_present", false }, { "chorus_present", false },
                           { "delay_present", false }, { "reverb_present", false } });
    // With info at its least, 226, the candidates are 414, 320 and 784, so the result is 784 + 96
    // = 880.
    EXPECT_EQ (stations::minimumWidth (productWith (true, false, false, false), none.tree), std::max ({ 414, info + 94, 784 }) + 96);
    test::TreeHost all ({ { "octave_present", true }, { "filter_present", true }, { "chorus_present", true },
                          { "delay_present", true }, { "reverb_present", true } });
    // With all five blocks in, the row with the details decides: for info = 226 it is 226 + 364 +
    // 540 = 1130 against 930, giving 1226.
    EXPECT_EQ (stations::minimumWidth (productWith (true, false, false, false), all.tree), std::max (930, info + 364 + 540) + 96);
}

TEST (Stations, PlaceParametersMoveDelayAndReverbBehindTheCabinet)
{
    struct Case
    {
        bool delayPost, reverbPost;
        const char* order;
    };
    // Stations 10 and 11 are delay and reverb, 12 is the cabinet. A station set to post moves to
    // just behind 12 and nothing else changes place. When both are post, the delay still comes
    // before the reverb: 12,10,11.
    const Case cases[] = {
        { false, false, "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14" },
        { true, false, "0,1,2,3,4,5,6,7,8,9,11,12,10,13,14" },
        { false, true, "0,1,2,3,4,5,6,7,8,9,10,12,11,13,14" },
        { true, true, "0,1,2,3,4,5,6,7,8,9,12,10,11,13,14" },
    };
    for (const auto& c : cases)
    {
        test::TreeHost host ({ { "delay_place", c.delayPost }, { "reverb_place", c.reverbPost } });
        EXPECT_EQ (orderText (stations::chainOrder (host.tree)), c.order);
    }
    test::TreeHost bare ({});
    EXPECT_EQ (orderText (stations::chainOrder (bare.tree)), "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14");
}

// GoogleTest builds a new fixture for each test, so a switch flipped in one test does not carry
// over to the next.
class FaceplateFixture : public ::testing::Test
{
protected:
    test::TreeHost host { { "comp_present", true }, { "drive_present", true }, { "delay_place", false }, { "reverb_place", false },
                          { "gate_on", true },      { "comp_on", true },       { "delay_on", true },     { "cab_on", true } };
    Product rig = productWith (false, true, true, false);

    // Dereferences the result of blockFor, which is null for a station the product has no block
    // for; ask only for stations known to exist.
    juce::Rectangle<int> at (FaceplateView& view, const char* station) { return view.blockFor (station)->getBounds(); }
};

TEST_F (FaceplateFixture, TheRigGetsItsEightBlocksWithoutPowerSwitches)
{
    FaceplateView view (rig, host.tree);
    for (const char* s : { "GATE", "COMP", "DRIVE", "AMP", "DELAY", "REVERB", "CAB IR", "LIMIT" })
    {
        // An ASSERT, because the next line dereferences the pointer.
        ASSERT_NE (view.blockFor (s), nullptr) << s;
        EXPECT_FALSE (view.blockFor (s)->showsPowerButton()) << s;
    }
    for (const char* s : { "OCTAVE", "ENVELOPE", "CHORUS", "TUNER", "IN" })
        EXPECT_EQ (view.blockFor (s), nullptr) << s;

    // The tree still says comp_present and drive_present are on, yet no blocks are made: the
    // product's flags decide whether a block exists. A switch that is off merely hides an existing
    // block, as the placement test shows.
    FaceplateView plain (productWith (false, false, false, false), host.tree);
    EXPECT_EQ (plain.blockFor ("COMP"), nullptr);
    EXPECT_EQ (plain.blockFor ("DRIVE"), nullptr);

    // Blocks follow their station's on switch.
    host["delay_on"].setValueNotifyingHost (0.0f);
    // The block follows the parameter without a new layout or a new view.
    EXPECT_FALSE (view.blockFor ("DELAY")->isOn());
    EXPECT_TRUE (view.blockFor ("GATE")->isOn());
}

TEST_F (FaceplateFixture, TwoRowPlacement)
{
    struct Case
    {
        bool compIn, delayPost;
        int w, h;
        // Lists just the blocks a case is about; those not named are not checked.
        std::vector<std::pair<const char*, juce::Rectangle<int>>> bounds;
    };
    // Gaps are 14 wide. In the first case AMP takes what is left of the top row: 1200 - 692 = 508.
    // Below, LIMIT keeps 80 at the right edge, leaving 1106; less two gaps that is 1078 for three
    // blocks, so 359, 359 and 360, the last taking the remainder. At height 300 the second row
    // starts at 214 and ends 2 above the bottom, hence 84 instead of 200.
    const Case cases[] = {
        { true, false, 1200, 420,
          { { "GATE", { 0, 2, 80, 200 } },
            { "COMP", { 94, 2, 320, 200 } },
            { "DRIVE", { 428, 2, 250, 200 } },
            { "AMP", { 692, 2, 508, 200 } },
            { "LIMIT", { 1120, 214, 80, 200 } },
            { "DELAY", { 0, 214, 359, 200 } },
            { "REVERB", { 373, 214, 359, 200 } },
            { "CAB IR", { 746, 214, 360, 200 } } } },
        { true, true, 1200, 420,
          { { "REVERB", { 0, 214, 359, 200 } }, { "CAB IR", { 373, 214, 359, 200 } }, { "DELAY", { 746, 214, 360, 200 } } } },
        { false, false, 1200, 420, { { "DRIVE", { 94, 2, 250, 200 } }, { "AMP", { 358, 2, 842, 200 } } } },
        { true, false, 1200, 300, { { "GATE", { 0, 2, 80, 200 } }, { "LIMIT", { 1120, 214, 80, 84 } } } },
    };
    for (const auto& c : cases)
    {
        host["comp_present"].setValueNotifyingHost (c.compIn ? 1.0f : 0.0f);
        host["delay_place"].setValueNotifyingHost (c.delayPost ? 1.0f : 0.0f);
        FaceplateView view (rig, host.tree);
        view.setSize (c.w, c.h);
        // A compressor switched out keeps its block, so the pointer stays valid and just the
        // visibility changes.
        EXPECT_EQ (view.blockFor ("COMP")->isVisible(), c.compIn);
        for (const auto& [station, expected] : c.bounds)
            EXPECT_EQ (at (view, station), expected) << station << " at " << c.w << "x" << c.h << (c.delayPost ? " post" : "");
    }
}

TEST_F (FaceplateFixture, AFaceplateTooSmallForItsRowsHidesTheRowBlocks)
{
    FaceplateView view (rig, host.tree);
    // The 2 pixels kept free above and below use up all 4, so the rows have no height. The
    // fixed-width blocks are hidden, while those that share or fill a row stay visible at height
    // 0.
    view.setSize (1200, 4);
    for (const char* s : { "GATE", "LIMIT", "COMP", "DRIVE" })
        EXPECT_FALSE (view.blockFor (s)->isVisible()) << s;
    for (const char* s : { "AMP", "DELAY", "REVERB", "CAB IR" })
    {
        EXPECT_TRUE (view.blockFor (s)->isVisible()) << s;
        EXPECT_EQ (view.blockFor (s)->getHeight(), 0) << s;
    }
}

// A row switched off hides its block; the effect row's other blocks share its width, and an
// effect row without the AMP row above it takes the top place.
TEST_F (FaceplateFixture, RowSwitchesHideTheirBlocks)
{
    FaceplateView view (rig, host.tree);
    // shownRows is a plain array that the layout reads, so it is set before setSize triggers the
    // layout.
    view.shownRows[1] = false; // DELAY
    view.setSize (1200, 420);
    EXPECT_FALSE (at (view, "DELAY").getWidth() > 0 && view.blockFor ("DELAY")->isVisible());
    // Two blocks now share the 1106 beside LIMIT: (1106 - 14) / 2 = 546, and the second starts at
    // 546 + 14 = 560.
    EXPECT_EQ (at (view, "REVERB"), juce::Rectangle<int> (0, 214, 546, 200));
    EXPECT_EQ (at (view, "CAB IR"), juce::Rectangle<int> (560, 214, 546, 200));
    EXPECT_TRUE (view.blockFor ("AMP")->isVisible());

    view.shownRows[0] = false; // AMP: its row goes, GATE, COMP and DRIVE with it
    // Called directly because the size has not changed, and setSize with the same size would not
    // lay out again.
    view.resized();
    for (const char* s : { "AMP", "GATE", "COMP", "DRIVE", "DELAY" })
        EXPECT_FALSE (view.blockFor (s)->isVisible()) << s;
    // The effect row moves up from 214 to 2 and keeps its widths.
    EXPECT_EQ (at (view, "REVERB"), juce::Rectangle<int> (0, 2, 546, 200));
    EXPECT_EQ (at (view, "LIMIT"), juce::Rectangle<int> (1120, 2, 80, 200));

    for (auto& row : view.shownRows)
        row = true;
    view.resized();
    for (const char* s : { "AMP", "GATE", "COMP", "DRIVE", "DELAY", "REVERB", "CAB IR", "LIMIT" })
        EXPECT_TRUE (view.blockFor (s)->isVisible()) << s;
    // Back at the full three-way share, so hiding rows leaves nothing behind in the layout.
    EXPECT_EQ (at (view, "DELAY"), juce::Rectangle<int> (0, 214, 359, 200));
}

TEST_F (FaceplateFixture, BassStripStacksThreeRows)
{
    // A tree of its own, since the fixture's lacks the bass switches. reverb_place is on so that
    // the third row shows one effect on each side of the cabinet.
    test::TreeHost bassTree ({ { "octave_present", true }, { "filter_present", true }, { "chorus_present", true },
                               { "delay_present", true }, { "reverb_present", true }, { "reverb_place", true } });
    FaceplateView view (productWith (true, false, false, false), bassTree.tree);
    EXPECT_TRUE (view.bassLayout);
    EXPECT_EQ (view.blockFor ("DRIVE"), nullptr);
    // Exactly the height three full rows need: 2 + 180 + 12 + 200 + 12 + 180 + 2 = 588.
    view.setSize (1200, 588);
    // Row 1: GATE, COMP (320 + (1106 - 836) / 3 = 410), OCTAVE and ENVELOPE sharing the rest.
    EXPECT_EQ (at (view, "GATE"), juce::Rectangle<int> (0, 2, 80, 180));
    EXPECT_EQ (at (view, "COMP"), juce::Rectangle<int> (94, 2, 410, 180));
    // OCTAVE starts at 94 + 410 + 14 = 518; the remaining 682 less one gap gives 334 each.
    EXPECT_EQ (at (view, "OCTAVE"), juce::Rectangle<int> (518, 2, 334, 180));
    EXPECT_EQ (at (view, "ENVELOPE"), juce::Rectangle<int> (866, 2, 334, 180));
    EXPECT_EQ (at (view, "AMP"), juce::Rectangle<int> (0, 194, 1200, 200));
    // Row 3: CHORUS, DELAY (pre), CAB IR ... REVERB (post) against LIMIT.
    EXPECT_EQ (at (view, "LIMIT"), juce::Rectangle<int> (1120, 406, 80, 180));
    // Four blocks fill the 1106 beside LIMIT: three of 256, a cabinet 40 wider at 296, and three
    // gaps make 768 + 296 + 42 = 1106.
    EXPECT_EQ (at (view, "REVERB"), juce::Rectangle<int> (850, 406, 256, 180));
    EXPECT_EQ (at (view, "CHORUS"), juce::Rectangle<int> (0, 406, 256, 180));
    EXPECT_EQ (at (view, "DELAY"), juce::Rectangle<int> (270, 406, 256, 180));
    EXPECT_EQ (at (view, "CAB IR"), juce::Rectangle<int> (540, 406, 296, 180));
}

TEST_F (FaceplateFixture, StationMenusOpenOnlyAtShowingBlocksWithMenus)
{
    FaceplateView view (rig, host.tree);
    view.setSize (1200, 420);
    int menus = 0;
    juce::String first;
    // The hook receives the menu in place of a popup on screen. It captures locals by reference,
    // so it has to be removed before this test returns.
    setMenuHook ([&] (const juce::PopupMenu& menu, const juce::PopupMenu::Options&, std::function<void (int)>) {
        ++menus;
        juce::PopupMenu::MenuItemIterator it (menu);
        // The iterator stands before the first item until next() succeeds; getItem is valid only
        // after that.
        if (it.next())
            first = it.getItem().text;
    });
    // The view is in no window here, so JUCE would not count its blocks as showing; the visible
    // flag stands in for that.
    view.isBlockShowing = [] (juce::Component& block) { return block.isVisible(); };

    // The first three have visible blocks but no menu, the last two have no block at all. Neither
    // kind may reach the hook.
    for (const char* s : { "GATE", "LIMIT", "DRIVE", "TUNER", "NOTHING" })
        view.openMenu (s);
    EXPECT_EQ (menus, 0);

    view.openMenu ("COMP");
    EXPECT_EQ (menus, 1);
    EXPECT_EQ (first, "ON") << "the COMP station's menu";

    host["comp_present"].setValueNotifyingHost (0.0f);
    // The new layout hides the COMP block, which is what openMenu then has to notice.
    view.resized();
    view.openMenu ("COMP");
    EXPECT_EQ (menus, 1) << "a hidden block gets no menu";

    // Reached even after failed checks, because EXPECT does not leave the test as ASSERT does.
    setMenuHook (nullptr);
}
} // namespace tonewell
