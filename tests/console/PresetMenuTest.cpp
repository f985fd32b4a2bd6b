// The console's preset menu on a real amp: what the header and entries show, saving,
// renaming, deleting, loading and Init with their history entries, and refusals.
#include "AmpFixture.h"
#include "RecordedSeams.h"
#include "console/AmpPresetMenu.h"
#include "products/MossdenProduct.h"

namespace
{
using namespace amps_test;
using console_test::RecordedSeams;
using console_test::rowsOf;
using tonewell::channels::Presets;
using tonewell::face::AmpPresetMenu;

// The Mossden amp as a bass amp: same name and presets folder, the other chain.
const tonewell::Product& bassMossden()
{
    // Built once by the lambda on the first call and kept until the program ends, so the returned
    // reference stays valid for a processor made from it.
    static const tonewell::Product record = [] {
        auto p = tonewell::mossden::product();
        p.isBass = 1;
        return p;
    }();
    return record;
}

// Presets live in a real folder on disk, which outlasts a processor. The folder is therefore
// emptied both before and after a test, or names saved by one test would show up in the lists of
// the next.
struct PresetMenuTest : ::testing::Test
{
    void SetUp() override
    {
        writePacksFor ("MossdenAmp", tonewell::mossden::channels());
        processor = makeProcessor (tonewell::mossden::product());
        presets().store().folder().deleteRecursively();
        menu = std::make_unique<AmpPresetMenu> (presets(), seen.seams());
    }
    void TearDown() override { presets().store().folder().deleteRecursively(); }

    // A fresh handle on each call. What it saves or makes current is kept in the processor and the
    // folder, so one temporary sees what an earlier one did.
    Presets presets() { return Presets (*processor, engineOf (*processor).rig); }
    juce::String current() { return productStateOf (*processor, "mossden").getProperty ("preset").toString(); }
    const std::vector<tonewell::Workspace::HistoryEntry>& undo() { return processor->getWorkspace().activeSlot().undo; }
    // Takes a new snapshot at the moment of choosing, so a preset id is read against the list as
    // it is now and not as it was when an earlier menu was built.
    void choose (int id) { menu->choose (id, menu->snapshot()); }
    // Preset ids run on from firstPresetId by position in the list: with A, b, c the ids are 100,
    // 101 and 102. The name must be in the list, since indexOf gives -1 for an unknown one and the
    // id would fall just below the range.
    int idOf (const juce::String& name) { return AmpPresetMenu::firstPresetId + menu->snapshot().names.indexOf (name); }

    std::unique_ptr<tonewell::AmpProcessor> processor;
    RecordedSeams seen;
    std::unique_ptr<AmpPresetMenu> menu;
};

TEST_F (PresetMenuTest, HeaderAndEntriesFollowTheCurrentPreset)
{
    const juce::String saveAs = juce::String ("Save as") + juce::String::charToString (0x2026);
    const juce::String renameText = juce::String ("Rename") + juce::String::charToString (0x2026);
    const struct
    {
        const char* what;
        // Runs inside the loop, after SetUp has made a new processor. It captures the fixture and
        // not the processor, so it acts on the current one.
        std::function<void()> arrange;
        juce::String header;
        bool fileExists;
    } cases[] = {
        { "no preset", [] {}, "No preset", false },
        { "file deleted outside", [this] { presets().save ("Lead"); presets().store().fileFor ("Lead").deleteFile(); }, "Lead", false },
        { "unchanged", [this] { presets().save ("Lead"); }, "Lead", true },
        { "changed", [this] { presets().save ("Lead"); set (*processor, "preamp_gain", 8.0f); }, "Lead  (changed)", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Gives the case a new processor and an empty folder. The recorder is not reset, so its
        // prompts pile up from case to case and are compared with a count taken beforehand.
        SetUp();
        presets().save ("Another");
        // Saving makes a preset current. Clearing that leaves Another in the list while the case
        // starts with no preset chosen.
        presets().setCurrent ({});
        c.arrange();

        const auto shown = menu->snapshot();
        const auto rows = rowsOf (menu->build (shown));
        // The fixed entries are found by counting back from the end in unsigned arithmetic, so a
        // list shorter than five rows would wrap round to a huge index. Stopping here prevents
        // that.
        ASSERT_GE (rows.size(), 6u);
        EXPECT_TRUE (rows.front().header);
        EXPECT_EQ (rows.front().text, c.header);
        EXPECT_EQ (rows[1].text, "Another");
        EXPECT_EQ (rows[1].id, AmpPresetMenu::firstPresetId);
        EXPECT_FALSE (rows[1].ticked);
        const std::vector<std::tuple<juce::String, int, bool>> fixed = {
            { "Save", 1, true }, { saveAs, 2, true }, { renameText, 3, c.fileExists }, { "Delete", 4, c.fileExists }, { "Init", 5, true }
        };
        for (size_t i = 0; i < fixed.size(); ++i)
        {
            // The number of preset rows varies, so the five fixed entries are counted from the
            // end. With Another alone there are 7 rows and Save is row 7 - 5 + 0 = 2; with Lead as
            // well there are 8 and Save is row 3.
            const auto& row = rows[rows.size() - fixed.size() + i];
            EXPECT_EQ (row.text, std::get<0> (fixed[i]));
            EXPECT_EQ (row.id, std::get<1> (fixed[i]));
            EXPECT_EQ (row.enabled, std::get<2> (fixed[i])) << row.text;
        }
        for (const auto& row : rows)
        {
            if (! row.header)
            {
                EXPECT_EQ (row.colour, juce::Colour (0xffb9a6ff)) << row.text;
            }
        }

        // "Save" writes at once only over an existing file; otherwise it asks for a name.
        const auto before = seen.prompts.size();
        choose (AmpPresetMenu::saveId);
        if (c.fileExists)
        {
            EXPECT_EQ (seen.prompts.size(), before);
            EXPECT_EQ (rowsOf (menu->build (menu->snapshot())).front().text, "Lead");
        }
        else
        {
            ASSERT_EQ (seen.prompts.size(), before + 1);
            EXPECT_EQ (seen.prompts.back().title, "Save preset");
            // The prompt starts from the current name: empty when there is no preset, Lead when
            // its file was deleted but the name is still current.
            EXPECT_EQ (seen.prompts.back().initial, shown.current);
        }
    }
}

TEST_F (PresetMenuTest, ACurrentPresetIsTickedAmongTheList)
{
    // Saved out of order, so the rows show that the list is sorted and not in order of saving.
    for (const char* name : { "b", "A", "c" })
        presets().save (name);
    // The last save left c current, so A has to be chosen explicitly for the tick to move.
    presets().setCurrent ("A");
    const auto rows = rowsOf (menu->build (menu->snapshot()));
    ASSERT_GE (rows.size(), 4u);
    EXPECT_EQ (rows[1].text, "A");
    EXPECT_TRUE (rows[1].ticked);
    EXPECT_EQ (rows[2].text, "b");
    EXPECT_EQ (rows[2].id, 101);
    EXPECT_FALSE (rows[2].ticked);
}

TEST_F (PresetMenuTest, SaveAsTrimsTheNameAndAsksBeforeReplacing)
{
    ASSERT_TRUE (presets().save ("Other"));
    const auto otherBefore = presets().store().fileFor ("Other").loadFileAsString();

    choose (AmpPresetMenu::saveAsId);
    EXPECT_EQ (seen.refreshes, 1); // before the answer
    ASSERT_EQ (seen.prompts.size(), 1u);
    EXPECT_EQ (seen.prompts[0].initial, "Other");
    // Spaces and the tab are stripped from both ends, so the preset is stored and made current as
    // Lead.
    seen.prompts[0].reply ("  Lead \t");
    EXPECT_TRUE (presets().exists ("Lead"));
    EXPECT_EQ (current(), "Lead");
    EXPECT_EQ (seen.refreshes, 2); // and after it

    // A taken name replaces its preset only once the user agrees.
    set (*processor, "reverb_mix", 61.0f);
    choose (AmpPresetMenu::saveAsId);
    seen.prompts.back().reply ("Other");
    ASSERT_EQ (seen.questions.size(), 1u);
    EXPECT_EQ (seen.questions[0].title, "Replace preset?");
    EXPECT_EQ (seen.questions[0].agree, "Replace");
    EXPECT_EQ (presets().store().fileFor ("Other").loadFileAsString(), otherBefore);
    EXPECT_EQ (current(), "Lead");
    // The changed reverb mix makes the new file text differ from the old one. Without that change
    // a replaced file could not be told from an untouched one.
    seen.questions[0].onAgree();
    EXPECT_NE (presets().store().fileFor ("Other").loadFileAsString(), otherBefore);
    EXPECT_EQ (current(), "Other");

    // A save that fails says so; the current preset stays.
    presets().store().fileFor ("Blocked").getChildFile ("inside.txt").create(); // a folder in the file's place
    const struct
    {
        const char* name;
        bool asks;
    } refused[] = { { "???", false }, { "Blocked", true } };
    for (const auto& r : refused)
    {
        seen.warnings.clear();
        choose (AmpPresetMenu::saveAsId);
        seen.prompts.back().reply (r.name);
        if (r.asks)
            seen.questions.back().onAgree();
        ASSERT_EQ (seen.warnings.size(), 1u) << r.name;
        EXPECT_EQ (seen.warnings[0].title, "Not saved");
        EXPECT_TRUE (seen.warnings[0].message.startsWith (juce::String (r.name) + "\n\n"));
        EXPECT_EQ (current(), "Other");
    }
}

TEST_F (PresetMenuTest, RenameAndDeleteActOnTheCurrentPreset)
{
    ASSERT_TRUE (presets().save ("Lead"));
    choose (AmpPresetMenu::renameId);
    ASSERT_EQ (seen.prompts.size(), 1u);
    EXPECT_EQ (seen.prompts[0].title, "Rename preset");
    EXPECT_EQ (seen.prompts[0].initial, "Lead");
    seen.prompts[0].reply (" Solo ");
    EXPECT_FALSE (presets().exists ("Lead"));
    EXPECT_TRUE (presets().exists ("Solo"));
    EXPECT_EQ (current(), "Solo");

    choose (AmpPresetMenu::deleteId);
    ASSERT_EQ (seen.questions.size(), 1u);
    EXPECT_EQ (seen.questions[0].title, "Delete preset");
    EXPECT_EQ (seen.questions[0].message, "Delete \"Solo\"? Its file is removed for good.");
    EXPECT_EQ (seen.questions[0].agree, "Delete");
    EXPECT_TRUE (presets().exists ("Solo")); // nothing before the answer
    // Taken after the menu choice, which may have refreshed by itself, so the check below measures
    // the refresh caused by the answer alone.
    const int refreshes = seen.refreshes;
    seen.questions[0].onAgree();
    EXPECT_FALSE (presets().store().fileFor ("Solo").exists());
    EXPECT_EQ (current(), "");
    EXPECT_EQ (menu->header (menu->snapshot()), "No preset");
    EXPECT_EQ (seen.refreshes, refreshes + 1);
}

TEST_F (PresetMenuTest, LoadingKeepsTrimAndSmoothingAndIsOneNamedStep)
{
    set (*processor, "reverb_mix", 55.0f);
    set (*processor, "in_trim", 5.0f);
    set (*processor, "preamp_smooth", 1.0f);
    // The file now holds mix 55, trim 5 and smoothing 1. The live values then move to 5, -3 and 0,
    // so after the load each value shows whether it came from the file or was kept: 55, -3 and 0.
    ASSERT_TRUE (presets().save ("Lead"));
    set (*processor, "reverb_mix", 5.0f);
    set (*processor, "in_trim", -3.0f);
    set (*processor, "preamp_smooth", 0.0f);
    auto& workspace = processor->getWorkspace();
    // Puts the edits above into the history before the steps are counted, so the one extra step
    // after the load can be the load alone.
    workspace.commit();
    const auto steps = undo().size();

    // An edit still open (a tap gesture) is closed first, so the load is a step of its own.
    workspace.beginEdit();
    choose (idOf ("Lead"));
    EXPECT_EQ (seen.tapsEnded, 1);
    // The recorded endTap only counts its calls and closes nothing, so the open edit must have
    // been ended by the code under test.
    EXPECT_EQ (workspace.editDepth, 0);
    EXPECT_FLOAT_EQ (value (*processor, "reverb_mix"), 55.0f);
    EXPECT_FLOAT_EQ (value (*processor, "in_trim"), -3.0f);
    EXPECT_FLOAT_EQ (value (*processor, "preamp_smooth"), 0.0f);
    ASSERT_EQ (undo().size(), steps + 1);
    EXPECT_EQ (undo().back().label, "Load Lead");
    EXPECT_EQ (current(), "Lead");
    EXPECT_EQ (menu->header (menu->snapshot()), "Lead");
    // Trim and smoothing still differ from the saved file here, yet the workspace does not count
    // as modified.
    EXPECT_FALSE (workspace.isModified());
    EXPECT_TRUE (seen.warnings.empty());
}

TEST_F (PresetMenuTest, PresetsThatAreNotThisAmpsAreNotLoaded)
{
    ASSERT_TRUE (presets().save ("Riff"));
    ASSERT_TRUE (presets().save ("Gone"));
    // Cut off in the middle of a tag, so it does not parse as XML. The file is still listed by its
    // name and can be picked.
    presets().store().fileFor ("Broken").replaceWithText ("<state><PARAM id=");

    auto bass = makeProcessor (bassMossden());
    RecordedSeams bassSeen;
    AmpPresetMenu bassMenu (Presets (*bass, engineOf (*bass).rig), bassSeen.seams());
    const auto shown = bassMenu.snapshot(); // the list as the menu opened
    // Deleted after the snapshot, as when a file vanishes while the menu is open. The name still
    // has its id in shown, so the choice gets as far as the load and fails there.
    presets().store().fileFor ("Gone").deleteFile();
    bass->getWorkspace().commit();
    // A deep copy of the parameters, compared after each refusal. A load that applied some values
    // before giving up would show as a difference.
    const auto before = bass->getParameterTree().copyState();
    const auto steps = bass->getWorkspace().activeSlot().undo.size();

    for (const char* name : { "Riff", "Gone", "Broken" })
    {
        SCOPED_TRACE (name);
        bassSeen.warnings.clear();
        bassMenu.choose (AmpPresetMenu::firstPresetId + shown.names.indexOf (name), shown);
        ASSERT_EQ (bassSeen.warnings.size(), 1u);
        EXPECT_EQ (bassSeen.warnings[0].title, "Not loaded");
        EXPECT_EQ (bassSeen.warnings[0].message, juce::String (name) + "\n\nThis preset is another amp's, or no preset at all.");
        EXPECT_TRUE (before.isEquivalentTo (bass->getParameterTree().copyState()));
        EXPECT_EQ (bass->getWorkspace().activeSlot().undo.size(), steps);
    }
}

TEST_F (PresetMenuTest, InitKeepsTheTrimAsOneStep)
{
    set (*processor, "in_trim", 4.0f);
    set (*processor, "reverb_mix", 61.0f);
    processor->getWorkspace().commit();
    const auto steps = undo().size();
    choose (AmpPresetMenu::initId);
    EXPECT_FLOAT_EQ (value (*processor, "in_trim"), 4.0f);
    EXPECT_NE (value (*processor, "reverb_mix"), 61.0f);
    ASSERT_EQ (undo().size(), steps + 1);
    EXPECT_EQ (undo().back().label, "Init");
    EXPECT_EQ (seen.refreshes, 1);
}

TEST_F (PresetMenuTest, RepliesAfterTheMenuIsGoneDoNothing)
{
    ASSERT_TRUE (presets().save ("Lead"));
    juce::Component legend;
    menu->show (legend);
    ASSERT_EQ (seen.menus.size(), 1u);
    EXPECT_EQ (seen.menus[0].options.getTargetComponent(), &legend);

    // JUCE reports 0 when a menu is closed without a choice. No tap is ended, so a dismissal
    // leaves an open gesture as it was.
    seen.menus[0].reply (0); // dismissed
    EXPECT_EQ (seen.tapsEnded, 0);
    choose (AmpPresetMenu::renameId);
    // The callbacks sit in the recorder, which outlives the menu. They can therefore still be
    // called after the reset and have to notice for themselves that the menu is gone.
    auto reply = seen.prompts.back().reply;
    menu.reset();
    seen.menus[0].reply (AmpPresetMenu::deleteId);
    reply ("Solo");
    EXPECT_TRUE (seen.questions.empty());
    EXPECT_TRUE (presets().exists ("Lead"));
    EXPECT_FALSE (presets().exists ("Solo"));
}
} // namespace
