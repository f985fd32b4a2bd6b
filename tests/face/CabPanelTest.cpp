// The cabinet panel against a source of its own: sections, keys, drop hint, the lit entry,
// wrapping, width limits and following the source.
#include "FaceProbe.h"

#include "face/CabPanel.h"
#include "face/FaceColours.h"
#include "face/FaceFont.h"

#include <gtest/gtest.h>

#include <vector>

namespace tonewell::face
{
namespace
{
// Drives a CabPanel from an in-memory cabinet source and reads back the sections, key states,
// layout numbers and painted pixels it derives from it. sourceOf builds the list with the
// factory's entries first and the user's after them, so one index names an entry in the source,
// the panel and the callbacks alike. The panel keeps reading the source it was constructed with:
// the tests change the fields afterwards and call timerCallback by hand to let it catch up.
// FakeSource must therefore outlive its panel.
struct FakeSource : CabSource
{
    // The two arrays share an index, but folders covers the factory entries alone. For a user's
    // entry folderOf reads past its end, which a juce::StringArray answers with an empty string.
    juce::StringArray files, folders;
    // Entries below factory are the factory's, the rest the user's. A current of -1 says that the
    // cabinet in use is not in the list.
    int factory = 0, current = -1;
    bool on = true;

    int entryCount() const override { return files.size(); }
    juce::String entry (int i) const override { return files[i]; }
    int factoryCount() const override { return factory; }
    int currentIndex() const override { return current; }
    bool cabinetOn() const override { return on; }
    juce::String folderOf (int i) const override { return folders[i]; }
    juce::String captionOf (const juce::String& e) const override { return juce::File (e).getFileNameWithoutExtension(); }
};

// Factory files in the given folders, then `user` files of the user's own.
FakeSource sourceOf (const juce::StringArray& factoryFolders, int user)
{
    FakeSource s;
    for (int i = 0; i < factoryFolders.size(); ++i)
    {
        // The index in the name keeps paths distinct when a folder repeats: { "A", "A" } gives
        // /f/A/cab0.wav and /f/A/cab1.wav.
        s.files.add ("/f/" + factoryFolders[i] + "/cab" + juce::String (i) + ".wav");
        s.folders.add (factoryFolders[i]);
    }
    s.factory = factoryFolders.size();
    for (int i = 0; i < user; ++i)
        s.files.add ("/u/mine" + juce::String (i) + ".wav");
    return s;
}

// Flattens each section to "title:first+count", so one comparison covers names, order and ranges.
// "B:2+1" is a section B that starts at entry 2 and holds one entry.
std::vector<juce::String> titlesOf (const CabPanel& panel)
{
    std::vector<juce::String> titles;
    for (const auto& s : panel.sections)
        titles.push_back (s.title + ":" + juce::String (s.first) + "+" + juce::String (s.count));
    return titles;
}

// Paints the lists alone, so pixel positions in the image are the lists' own coordinates, the same
// that sectionX and rowBox answer in.
juce::Image paintLists (CabPanel& panel)
{
    return test::paintOf (panel.lists);
}
} // namespace

TEST (CabPanel, SectionsJoinOnlyNeighbouringFolders)
{
    struct Case
    {
        juce::StringArray folders;
        int user;
        std::vector<juce::String> titles;
    };
    // In the first case entries 0 and 1 share A, 2 is B, and 3 opens a second A because B stands
    // between; the user's two begin at 4. The other cases show that the Factory and Yours sections
    // stay even when empty, and that entries with an empty folder name go under Factory.
    const Case cases[] = {
        { { "A", "A", "B", "A" }, 2, { "A:0+2", "B:2+1", "A:3+1", "Yours:4+2" } },
        { {}, 3, { "Factory:0+0", "Yours:0+3" } },
        { { "", "" }, 0, { "Factory:0+2", "Yours:2+0" } },
    };
    for (const auto& c : cases)
    {
        auto source = sourceOf (c.folders, c.user);
        CabPanel panel (source, { 900, 500 });
        EXPECT_EQ (titlesOf (panel), c.titles) << c.folders.joinIntoString (",");
        // Every section takes at least one column.
        EXPECT_GE (panel.lists.contentWidth(), (int) c.titles.size() * 176);
    }
}

TEST (CabPanel, KeysFollowTheChosenEntry)
{
    struct Case
    {
        int user, current;
        bool save, renameRemove;
    };
    const Case cases[] = {
        { 0, 1, true, false },  // a factory file: only Save
        { 2, 3, true, true },   // a file of the user's own
        { 2, -1, false, false } // the cabinet is not a listed file
    };
    for (const auto& c : cases)
    {
        // Two factory files take indices 0 and 1, so current 3 is the second of the user's two
        // files.
        auto source = sourceOf ({ "A", "A" }, c.user);
        source.current = c.current;
        CabPanel panel (source, { 900, 500 });
        EXPECT_EQ (panel.saveKey.isEnabled(), c.save) << c.current;
        EXPECT_EQ (panel.renameKey.isEnabled(), c.renameRemove) << c.current;
        EXPECT_EQ (panel.removeKey.isEnabled(), c.renameRemove) << c.current;
        const auto image = paintLists (panel);
        EXPECT_EQ (test::countNear (image, colours::orange, 10) > 0, c.current >= 0) << "lit pill for " << c.current;
    }
}

TEST (CabPanel, DropHintOnlyWithoutUserFiles)
{
    for (int user : { 0, 1 })
    {
        auto source = sourceOf ({ "A" }, user);
        CabPanel panel (source, { 900, 500 });
        const auto image = paintLists (panel);
        // Section 0 is folder A and section 1 the user's. The crop below starts 8 inside the
        // column and is 16 narrower, which leaves 8 free on both sides.
        const int x = panel.lists.sectionX (1) + 8;
        // The hint's second line sits below the first entry's row: ink there only with the hint.
        const auto secondLine = image.getClippedImage ({ x, 62, panel.lists.columnWidths[1] - 16, 28 });
        EXPECT_EQ (! test::inkBounds (secondLine, 100).isEmpty(), user == 0) << user;
    }
}

TEST (CabPanel, ClickChoosesAndHoverHighlights)
{
    auto source = sourceOf ({ "A", "A" }, 1);
    CabPanel panel (source, { 900, 500 });
    std::vector<int> chosen;
    panel.onChoose = [&chosen] (int i) { chosen.push_back (i); };
    // Entry 2 is the first of the user's section: rowBox and onChoose count through the whole
    // list, not within a section.
    const auto box = panel.lists.rowBox (2);
    panel.lists.mouseDown (test::mouseAt (panel.lists, box.getCentre().toFloat()));
    panel.lists.mouseDown (test::mouseAt (panel.lists, { 2.0f, 2.0f })); // a title, not an entry
    EXPECT_EQ (chosen, std::vector<int> { 2 });
    panel.lists.mouseMove (test::mouseAt (panel.lists, panel.lists.rowBox (0).getCentre().toFloat()));
    EXPECT_EQ (panel.lists.hovered, 0);
}

TEST (CabPanel, LongSectionsWrapAndLongCaptionsWiden)
{
    auto source = sourceOf ({ "A" }, 8);
    // Index 1 is the first user file, as the single factory file holds index 0.
    source.files.set (1, "/u/" + juce::String::repeatedString ("Very Long Cabinet ", 3) + ".wav");
    CabPanel panel (source, { 700, 300 }); // (300 - 108) / 28 = 6 rows
    // The checks below count on six rows. The user's eight entries then need two columns, and
    // entry 7, the seventh of a section that starts at 1, heads the second.
    ASSERT_EQ (panel.lists.rowsPerColumn, 6);
    EXPECT_EQ (panel.lists.columnsOf (1), 2);
    const auto first = panel.lists.rowBox (1), seventh = panel.lists.rowBox (7);
    EXPECT_EQ (seventh.getX(), first.getX() + panel.lists.columnWidths[1]);
    EXPECT_EQ (seventh.getY(), first.getY());
    EXPECT_EQ (panel.lists.columnWidths[0], 176);
    const float widest = textWidth (font (15.0f).withExtraKerningFactor (0.08f), source.captionOf (source.files[1]).toUpperCase());
    // The caption has to be this wide before the next check means anything: it makes 320 the
    // ceiling of a column, not a width that the text happened to need.
    ASSERT_GT (widest, 272.0f);
    EXPECT_EQ (panel.lists.columnWidths[1], 320);
    // Lists wider than the room get a scroll bar under them.
    EXPECT_EQ (panel.viewport.getHeight(), panel.lists.getHeight() + 12);
}

TEST (CabPanel, NarrowConsoleStillGetsTheSmallestPanel)
{
    auto source = sourceOf ({ "A" }, 0);
    CabPanel panel (source, { 400, 300 });
    // The console's 400 does not shrink the panel: the lists keep 620, and 16 on either side makes
    // 652.
    EXPECT_EQ (panel.getWidth(), 652);
    EXPECT_EQ (panel.viewport.getWidth(), 620);
    EXPECT_EQ (panel.okKey.getRight(), panel.getWidth() - 16);
    EXPECT_EQ (panel.getHeight(), panel.viewport.getBottom() + 52);
}

TEST (CabPanel, FollowsBypassAndNewFilesFromElsewhere)
{
    auto source = sourceOf ({ "A" }, 1);
    CabPanel panel (source, { 900, 500 });
    EXPECT_FALSE (panel.bypassKey.lit);
    source.on = false;
    // Nothing tells the panel of a change in its source. It finds out on the timer, called
    // directly here so that the test needs no message loop.
    panel.timerCallback();
    EXPECT_TRUE (panel.bypassKey.lit);
    EXPECT_FLOAT_EQ (panel.lists.getAlpha(), 0.4f);

    source.files.add ("/u/dropped.wav");
    source.current = 2;
    panel.timerCallback();
    // One factory file and two of the user's. Entry 2 lies past the factory count of 1, which is
    // why Remove is enabled further down.
    EXPECT_EQ (panel.names.size(), 3);
    EXPECT_EQ (panel.sections.back().count, 2);
    EXPECT_EQ (panel.selected, 2);
    EXPECT_TRUE (panel.removeKey.isEnabled());

    int bypasses = 0;
    // The handler switches the source back on itself, so the panel has to read the source after
    // calling it. Reading before would leave the key lit until the next timer call.
    panel.onBypass = [&] { ++bypasses; source.on = true; };
    panel.bypassKey.onClick();
    EXPECT_EQ (bypasses, 1);
    EXPECT_FALSE (panel.bypassKey.lit); // refreshed at once
}
} // namespace tonewell::face
