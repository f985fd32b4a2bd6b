// Renaming, saving and removing cabinets: legal names inside the folder, channel entries
// renamed in one workspace edit, the save proposal and the cabinet folder setting, the
// desktop Trash and what is chosen after a removal; factory cabinets stay.
#include "CabinetHost.h"

#include "appkit/SettingsStore.h"
#include "appkit/Trash.h"
#include "console/CabinetFiles.h"
#include "products/ParameterAccess.h"

namespace cabinet_test
{
namespace
{
using tonewell::face::CabinetFiles;

// Records the workspace's edit depth at every change of the live state.
struct DepthProbe : juce::ValueTree::Listener
{
    // JUCE ties listeners to one ValueTree object and not to the data it shares, so the probe
    // keeps its own copy; registering on a temporary would end with that temporary.
    DepthProbe (juce::ValueTree t, tonewell::Workspace& w) : tree (t), workspace (w) { tree.addListener (this); }
    ~DepthProbe() override { tree.removeListener (this); }
    // Listeners are called synchronously, so the depth read here is the one in force while the
    // property changes.
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { depths.push_back (workspace.editDepth); }

    juce::ValueTree tree;
    tonewell::Workspace& workspace;
    std::vector<int> depths;
};

struct Renaming : CabinetHost
{
    void SetUp() override
    {
        CabinetHost::SetUp();
        writeWav (user.getChildFile ("03 red giant.aif"));
        writeWav (user.getChildFile ("taken.aif"), 100, 0.3f);
        rig->scanUserCabs();
        select ("03 red giant.aif");
        auto state = tonewell::channels::productState (*processor, table.id);
        // Two of the three entries name the selected cabinet and one names another, so a rename
        // must change the first and third and leave the second. Entries hold the name without its
        // extension.
        for (const char* name : { "03 red giant", "taken", "03 red giant" })
        {
            juce::ValueTree channel ("channel");
            channel.setProperty ("cabinet", name, nullptr);
            state.appendChild (channel, nullptr);
        }
    }

    juce::StringArray channelCabinets()
    {
        juce::StringArray names;
        for (const auto& child : tonewell::channels::productState (*processor, table.id))
            if (child.hasType ("channel"))
                names.add (child.getProperty ("cabinet").toString());
        return names;
    }

    // Opens the prompt and answers it at once; tests that need something to happen in between call
    // renameCab and answerText themselves.
    void rename (const juce::String& typed)
    {
        shelf->renameCab();
        ASSERT_TRUE (answerText != nullptr);
        answerText (typed);
    }
};

TEST_F (Renaming, TheTypedNameKeepsTheFilesExtensionAndRenamesEveryEntryInOneEdit)
{
    DepthProbe probe (live(), processor->getWorkspace());
    shelf->renameCab();
    ASSERT_EQ (asked.size(), 1u);
    EXPECT_EQ (asked[0].title, "Rename the cabinet");
    // The fixture's prompt stores the proposed text in the message field, so this checks that the
    // box opens with the current name.
    EXPECT_EQ (asked[0].message, "03 red giant");

    // The typed extension is dropped and the file's own kept: "green.wav" typed for an .aif file
    // gives green.aif.
    answerText ("green.wav");
    EXPECT_TRUE (user.getChildFile ("green.aif").existsAsFile());
    EXPECT_FALSE (user.getChildFile ("03 red giant.aif").exists());
    EXPECT_EQ (channelCabinets(), juce::StringArray ({ "green", "taken", "green" }));
    EXPECT_EQ (currentName(), "green");
    EXPECT_EQ (live().getProperty ("cab_ir_from").toString(), "green.aif");
    EXPECT_EQ (juce::File (rig->cabFiles[current()]).getFileName(), "green.aif");
    EXPECT_EQ (listChanges, 1);
    EXPECT_TRUE (warnings.empty());

    ASSERT_FALSE (probe.depths.empty());
    // Depth 1 at each change means that it happened inside the edit and that no second edit was
    // nested in it; 0 would be a change outside it.
    for (const int depth : probe.depths)
        EXPECT_EQ (depth, 1);
    EXPECT_EQ (processor->getWorkspace().editDepth, 0);
}

TEST_F (Renaming, ANameThatIsTakenIllegalOrHiddenIsRefusedAndNothingChanges)
{
    // "taken" and "taken.wav" both come down to the existing taken.aif, since the typed extension
    // does not count; the others are refused as names in their own right.
    for (const char* typed : { "taken", "taken.wav", "?*:|", "\"<>\"", ".hidden", "..", "../x", "/" })
    {
        warnings.clear();
        // live() returns a handle on shared data, so only a deep copy can still show the state
        // from before the attempt.
        const auto before = live().createCopy();
        rename (typed);
        ASSERT_EQ (warnings.size(), 1u) << typed;
        EXPECT_EQ (warnings[0].title, "Not renamed");
        EXPECT_EQ (warnings[0].message,
                   juce::String (typed) + "\n\nThere is a cabinet of that name already, or the file would not move.");
        EXPECT_TRUE (user.getChildFile ("03 red giant.aif").existsAsFile()) << typed;
        EXPECT_TRUE (live().isEquivalentTo (before)) << typed;
        EXPECT_EQ (processor->getWorkspace().editDepth, 0);
    }
    EXPECT_EQ (channelCabinets(), juce::StringArray ({ "03 red giant", "taken", "03 red giant" }));
}

TEST_F (Renaming, SlashesStayInsideTheFolderAndLetterCaseIsAName)
{
    // The slash is dropped and not read as a path, so "up/Out" becomes upOut.aif and no folder
    // "up" appears.
    rename ("up/Out");
    EXPECT_TRUE (user.getChildFile ("upOut.aif").existsAsFile());
    EXPECT_FALSE (user.getChildFile ("up").exists());
    EXPECT_EQ (currentName(), "upOut");

    rename ("UPOUT");
    EXPECT_EQ (currentName(), "UPOUT");
    EXPECT_TRUE (user.getChildFile ("UPOUT.aif").existsAsFile());
    // Holds only on a file system that tells letter case apart; elsewhere the old spelling would
    // still find the renamed file.
    EXPECT_FALSE (user.getChildFile ("upOut.aif").exists());
    EXPECT_TRUE (warnings.empty());
}

TEST_F (Renaming, AFileGoneOrNoLongerTheUsersIsNotRenamed)
{
    shelf->renameCab();
    // The file goes while the prompt is open, so the shelf has to look at it again when the answer
    // comes and cannot rely on what it saw on asking.
    user.getChildFile ("03 red giant.aif").deleteFile();
    answerText ("green");
    ASSERT_EQ (warnings.size(), 1u);
    EXPECT_EQ (warnings[0].title, "Not renamed");
    EXPECT_FALSE (user.getChildFile ("green.aif").exists());
}

TEST_F (CabinetHost, FactoryCabinetsAreNeitherRenamedNorRemoved)
{
    // Factory files come first in cabFiles, so index 0 is one of them.
    ASSERT_TRUE (rig->importUserIr (juce::File (rig->cabFiles[0])));
    ASSERT_EQ (current(), 0);
    shelf->renameCab();
    shelf->removeCab();
    EXPECT_TRUE (asked.empty());

    // Nor without any current cabinet.
    live().removeProperty ("cab_ir_user", nullptr);
    shelf->renameCab();
    shelf->removeCab();
    // Saving is tried only without a current cabinet, because a factory cabinet may be saved, as
    // the save test below shows.
    shelf->saveCab();
    EXPECT_TRUE (asked.empty());
    EXPECT_TRUE (requests.empty());
}

TEST (CabinetFiles, TypedNamesAndSaveProposals)
{
    const struct
    {
        const char* typed;
        const char* base;
    } names[] = { { "  green.wav ", "green" }, { "green", "green" }, { "a.b.c", "a.b" }, { "green.", "green" },
                  { "?*:", "" },                { ".hidden", "" },    { "..", "" },        { "x/y", "xy" } };
    for (const auto& c : names)
        EXPECT_EQ (CabinetFiles::baseNameFrom (c.typed), c.base) << c.typed;

    const struct
    {
        const char* source;
        // A leading track number and its separator are dropped, so "07-Crunch Box" proposes
        // "Crunch Box", but 1984 is the whole name and stays. The source's extension is kept.
        const char* proposal;
    } saves[] = { { "/u/07-Crunch Box.wav", "MossdenAmp-IR-Crunch Box.wav" },
                  { "/u/1984.aif", "MossdenAmp-IR-1984.aif" },
                  { "/u/Plain.aiff", "MossdenAmp-IR-Plain.aiff" } };
    for (const auto& c : saves)
        EXPECT_EQ (CabinetFiles::saveName ("MossdenAmp", juce::File (c.source)), c.proposal) << c.source;
}

//==============================================================================
TEST_F (CabinetHost, SavingProposesTheProductsNameAndRemembersTheFolder)
{
    writeWav (user.getChildFile ("07-Crunch Box.wav"));
    rig->scanUserCabs();
    select ("07-Crunch Box.wav");
    auto& settings = vardo::appkit::SettingsStore::forName (processor->getProduct());
    // Cleared so that the first proposal starts in Documents whatever was stored before.
    settings.set ("cab_folder", juce::var());

    shelf->saveCab();
    ASSERT_EQ (requests.size(), 1u);
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    EXPECT_EQ (requests[0].title, "Save the cabinet");
    EXPECT_TRUE (requests[0].save);
    EXPECT_EQ (requests[0].patterns, "*.wav");
    EXPECT_EQ (requests[0].start, documents.getChildFile (tonewell::productName (processor->getProduct()) + "-IR-Crunch Box.wav"));

    answerFiles ({}); // cancelled: nothing written
    EXPECT_TRUE (settings.get ("cab_folder", {}).isVoid());

    const auto target = outside.getChildFile ("kept/Copy.wav");
    // The target folder has to exist beforehand: a copy into a missing one fails, as the next test
    // shows.
    target.getParentDirectory().createDirectory();
    answerFiles ({ target });
    EXPECT_TRUE (target.existsAsFile());
    EXPECT_EQ (target.getSize(), user.getChildFile ("07-Crunch Box.wav").getSize());
    // The folder is remembered, not the file, and only after a real save: the cancelled one above
    // left the setting void.
    EXPECT_EQ (settings.get ("cab_folder", {}).toString(), target.getParentDirectory().getFullPathName());

    // The next save starts there; a factory cabinet saves too.
    ASSERT_TRUE (rig->importUserIr (juce::File (rig->cabFiles[0])));
    shelf->saveCab();
    // The factory file is "01 small.wav", so its number is dropped here as well.
    EXPECT_EQ (requests.back().start, target.getParentDirectory().getChildFile (tonewell::productName (processor->getProduct()) + "-IR-small.wav"));
    answerFiles ({ requests.back().start });
    EXPECT_TRUE (requests.back().start.existsAsFile());
    EXPECT_TRUE (warnings.empty());
    settings.set ("cab_folder", juce::var());
}

TEST_F (CabinetHost, ACopyThatFailsIsNamedAndOneIntoTheFolderIsListed)
{
    writeWav (user.getChildFile ("a.wav"));
    rig->scanUserCabs();
    select ("a.wav");

    shelf->saveCab();
    const auto nowhere = outside.getChildFile ("no folder/x.wav");
    // The parent folder was never created, so the copy cannot succeed, and the warning gives the
    // full path that was chosen.
    answerFiles ({ nowhere });
    ASSERT_EQ (warnings.size(), 1u);
    EXPECT_EQ (warnings[0].title, "Not saved");
    EXPECT_EQ (warnings[0].message, nowhere.getFullPathName());

    shelf->saveCab();
    answerFiles ({ user.getChildFile ("a.wav") }); // onto itself: nothing to do
    shelf->saveCab();
    answerFiles ({ user.getChildFile ("b.wav") });
    // A copy saved into the user folder appears in the list without a scan by the test. The
    // warning count stays at 1, so neither this save nor the one onto itself raised another.
    EXPECT_EQ (userNames(), juce::StringArray ({ "a.wav", "b.wav" }));
    EXPECT_EQ (warnings.size(), 1u);
    vardo::appkit::SettingsStore::forName (processor->getProduct()).set ("cab_folder", juce::var());
}

//==============================================================================
struct Removing : CabinetHost
{
    void SetUp() override
    {
        CabinetHost::SetUp();
        writeWav (user.getChildFile ("a.wav"), 100, 0.2f);
        writeWav (user.getChildFile ("b.wav"), 100, 0.4f);
        writeWav (user.getChildFile ("c.wav"), 100, 0.6f);
        rig->scanUserCabs();
    }

    void remove (bool yes)
    {
        shelf->removeCab();
        ASSERT_TRUE (answerYes != nullptr);
        answerYes (yes);
        // Cleared so that the next call's assertion proves a new question was asked and does not
        // find the old callback.
        answerYes = nullptr;
    }

    juce::File trash() const { return vardo::appkit::trashFolder(); }
};

TEST_F (Removing, TheFileGoesToTheDesktopTrashAndTheEntryBeforeItIsChosenAtTheEnd)
{
    select ("c.wav");
    shelf->removeCab();
    ASSERT_EQ (asked.size(), 1u);
    EXPECT_EQ (asked[0].title, "Remove the cabinet?");
    EXPECT_EQ (asked[0].message, "c\n\nIts file goes to the Trash.");
    // Declining leaves the file in place; the single list change counted at the end shows that it
    // changed nothing else either.
    answerYes (false);
    EXPECT_TRUE (user.getChildFile ("c.wav").existsAsFile());

    remove (true);
    EXPECT_FALSE (user.getChildFile ("c.wav").exists());
    // The freedesktop.org Trash layout: the file goes under files, and a .trashinfo of the same
    // name under info.
    EXPECT_TRUE (trash().getChildFile ("files/c.wav").existsAsFile());
    EXPECT_TRUE (trash().getChildFile ("info/c.wav.trashinfo").existsAsFile());
    EXPECT_EQ (userNames(), juce::StringArray ({ "a.wav", "b.wav" }));
    EXPECT_EQ (currentName(), "b");
    EXPECT_EQ (listChanges, 1);
    EXPECT_EQ (channelRefreshes, 1);
}

TEST_F (Removing, TheNextEntryTakesAMiddleOnesPlaceAndTheLastUserFileFallsBackToTheFactory)
{
    // With two factory entries, a, b and c stand at 2, 3 and 4. Removing index 2 brings b to 2,
    // then c to 2; after the third removal nothing is left there, and the choice steps back to 1.
    select ("a.wav");
    remove (true);
    EXPECT_EQ (currentName(), "b");
    remove (true);
    EXPECT_EQ (currentName(), "c");
    remove (true);
    EXPECT_TRUE (userNames().isEmpty());
    EXPECT_EQ (current(), 1); // the last factory entry
    EXPECT_EQ (currentName(), "wide");
}

TEST_F (Removing, AFileGoneBeforeTheAnswerRemovesNothing)
{
    select ("b.wav");
    shelf->removeCab();
    // Moved away while the question is open: the yes must neither reach the file at its new place
    // nor change the list or the current name.
    user.getChildFile ("b.wav").moveFileTo (outside.getChildFile ("b.wav"));
    answerYes (true);
    EXPECT_TRUE (outside.getChildFile ("b.wav").existsAsFile());
    EXPECT_EQ (listChanges, 0);
    EXPECT_EQ (currentName(), "b");
}
} // namespace
} // namespace cabinet_test

// The desktop's own boxes: the question answers true only for "Remove"; a warning closes on "OK".
namespace cabinet_test
{
namespace
{
void pressInModalBox (const juce::String& buttonText)
{
    auto* window = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (window, nullptr);
    juce::Button* pressed = nullptr;
    for (auto* child : window->getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && button->getButtonText() == buttonText)
            pressed = button;
    ASSERT_NE (pressed, nullptr) << buttonText;
    // triggerClick only posts the click, so the message loop has to run before the box can close;
    // the wait ends after 20 rounds of 10 ms at the latest.
    pressed->triggerClick();
    for (int i = 0; i < 20 && juce::Component::getCurrentlyModalComponent() != nullptr; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    // Gives callbacks posted while the box closes a chance to run before the caller checks their
    // results.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

TEST_F (CabinetHost, TheDesktopBoxesAnswerWithTheButtonPressed)
{
    // A shelf of its own, because the fixture's has its dialogs replaced; here the built-in boxes
    // are tested. The message loop may run, as no user file is chosen.
    tonewell::face::CabinetShelf desktop (*rig);
    std::vector<bool> answers;
    for (const char* button : { "Cancel", "Remove" })
    {
        desktop.ask ("Remove the cabinet?", "c\n\nIts file goes to the Trash.", [&answers] (bool remove) { answers.push_back (remove); });
        auto* window = dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent());
        ASSERT_NE (window, nullptr);
        EXPECT_EQ (window->getName(), "Remove the cabinet?");
        pressInModalBox (button);
    }
    // Cancel must deliver false and not stay silent, hence two answers for two boxes.
    EXPECT_EQ (answers, (std::vector<bool> { false, true }));

    desktop.warn ("Not added", "big.wav");
    ASSERT_NE (dynamic_cast<juce::AlertWindow*> (juce::Component::getCurrentlyModalComponent()), nullptr);
    pressInModalBox ("OK");
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}
} // namespace
} // namespace cabinet_test
