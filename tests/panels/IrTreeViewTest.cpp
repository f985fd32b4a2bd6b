/*
 * Runs the IR tree browser against real files below a temporary home. The fixture points the
 * environment at that home before it builds the view, and the relative paths used in the tests
 * start at the folder the view reports. A typical test writes small WAV files, rebuilds the tree
 * from disk, finds an item by its path and wraps it in a row component made by hand, whose
 * handlers it then calls directly. The outcome is read from the disk, the menus or the tree. Items
 * are looked up afresh after a rebuild, so an item pointer from before it should not be kept.
 */
#include "panels/IrTreeView.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using tonewell::IrTreeView;
using Row = IrTreeView::Item::RowComponent;

// Lets posted messages arrive, such as the click that triggerClick sends.
void settle() { juce::MessageManager::getInstance()->runDispatchLoopUntil (30); }

void writeWav (const juce::File& file)
{
    // Creates missing folders on the way, so a test can write "Amps/Old/c.wav" without making
    // "Amps" first.
    file.getParentDirectory().createDirectory();
    // A JUCE file output stream appends to an existing file, so an old one has to go first.
    file.deleteFile();
    juce::WavAudioFormat wav;
    // The writer takes over the released stream and finishes the file when it goes out of scope at
    // the end of the function, so the WAV is complete on return.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), 48000.0, 1, 24, {}, 0));
    juce::AudioBuffer<float> buffer (1, 64);
    buffer.clear();
    buffer.setSample (0, 0, 0.5f);
    writer->writeFromAudioSampleBuffer (buffer, 0, 64);
}

// A user data folder of its own under a temp home, with a Trash; the IR folder empty.
class IrBrowser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // createTempFile only picks an unused name; the folder is made in the next line.
        home = juce::File::createTempFile ("irbrowser");
        home.createDirectory();
        // The environment has to be set before the view is built, because the view's folder is
        // derived from it.
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_DATA_HOME", home.getChildFile (".local/share").getFullPathName().toRawUTF8(), 1);
        // A value inherited from the shell that starts the tests must not take part.
        unsetenv ("TONEWELL_APP_SUPPORT");
        // Made beforehand, in the layout of the Linux desktop trash below the data home. The trash
        // test looks here for what was removed.
        trash = home.getChildFile (".local/share/Trash/files");
        trash.createDirectory();
        view = std::make_unique<IrTreeView> ("IRs");
        r = view->irFolder();
    }

    void TearDown() override
    {
        // The view goes before the folder it shows is deleted.
        view.reset();
        home.deleteRecursively();
    }

    juce::File at (const char* relative) const { return r.getChildFile (relative); }
    juce::String path (const char* relative) const { return at (relative).getFullPathName(); }

    // The row of the entry at a path, made the way the tree makes it.
    IrTreeView::Item* itemFor (const juce::File& file, juce::TreeViewItem* from = nullptr)
    {
        // Without a starting item the search begins at the root. The recursion always passes an
        // item, so it never starts over.
        from = from != nullptr ? from : view->root.get();
        for (int i = 0; i < from->getNumSubItems(); ++i)
        {
            // The cast is unchecked and relies on the tree holding items of this one type. Folders
            // need not be open to be searched.
            auto* sub = static_cast<IrTreeView::Item*> (from->getSubItem (i));
            if (sub->node.path == file)
                return sub;
            // Depth first: a folder's contents are searched before its next sibling.
            if (auto* found = itemFor (file, sub))
                return found;
        }
        return nullptr;
    }

    juce::File home, trash, r;
    std::unique_ptr<IrTreeView> view;
};

TEST_F (IrBrowser, MovableSourcesRefuseWhatCannotMove)
{
    writeWav (at ("a.wav"));
    writeWav (at ("Amps/b.wav"));
    writeWav (at ("Amps/Old/c.wav"));
    at ("Empty").createDirectory();
    const juce::File outside = home.getChildFile ("outside.wav");
    writeWav (outside);

    struct Case
    {
        std::vector<juce::String> paths;
        juce::File destination;
        std::vector<juce::String> kept;
    };
    // The last two rows add to the remarks beside the others. A file outside the IR folder, the IR
    // folder itself and a missing file are all refused. With the top folder as destination, c.wav
    // may move up while a.wav, already there, is left out.
    const Case cases[] = {
        { { path ("Amps") }, at ("Amps/Old"), {} },                            // into its own subfolder
        { { path ("Amps") }, at ("Amps"), {} },                                // into itself
        { { path ("Amps/b.wav") }, at ("Amps"), {} },                          // already there
        { { path ("Amps"), path ("Amps/b.wav") }, at ("Empty"), { path ("Amps") } }, // only the outermost
        { { path ("a.wav"), path ("a.wav") }, at ("Empty"), { path ("a.wav") } },     // once
        { { outside.getFullPathName(), r.getFullPathName(), path ("gone.wav") }, at ("Empty"), {} },
        { { path ("Amps/Old/c.wav"), path ("a.wav") }, r, { path ("Amps/Old/c.wav") } },
    };
    for (const auto& c : cases)
    {
        juce::StringArray paths;
        for (const auto& p : c.paths)
            paths.add (p);
        juce::StringArray expected;
        for (const auto& p : c.kept)
            expected.add (p);
        // movableSources only decides and moves nothing, so one set of files serves all cases. The
        // comparison covers the order and number of the paths too.
        EXPECT_EQ (IrTreeView::movableSources (r, paths, c.destination), expected) << paths.joinIntoString (", ");
    }
}

TEST_F (IrBrowser, MovesNeverOverwriteAndTakeTheNextFreeName)
{
    writeWav (at ("a.wav"));
    writeWav (at ("Box/a.wav"));
    writeWav (at ("Box/a 2.wav"));
    writeWav (at ("Amps/b.wav"));
    const auto size = at ("Box/a.wav").getSize();

    // "a.wav" and "a 2.wav" are taken in Box, so the file arrives as "a 3.wav".
    view->moveInto ({ path ("a.wav") }, at ("Box"));
    EXPECT_FALSE (at ("a.wav").exists());
    EXPECT_TRUE (at ("Box/a 3.wav").existsAsFile());
    EXPECT_EQ (at ("Box/a.wav").getSize(), size);

    // A folder with an entry inside it selected too: the folder moves, the entry with it.
    view->moveInto ({ path ("Amps"), path ("Amps/b.wav") }, at ("Box"));
    EXPECT_TRUE (at ("Box/Amps/b.wav").existsAsFile());
    EXPECT_FALSE (at ("Amps").exists());
}

TEST_F (IrBrowser, NewFoldersTakeAFreeNameAndNeedOne)
{
    at ("Room").createDirectory();
    // The spaces are trimmed first, which leaves "Room". That is taken, so the folder becomes
    // "Room 2".
    EXPECT_TRUE (view->createFolder (r, "  Room "));
    EXPECT_TRUE (at ("Room 2").isDirectory());
    EXPECT_FALSE (view->createFolder (r, "   "));
    // A name made up of such characters alone is refused like a blank one, and no substitute name
    // is chosen.
    EXPECT_FALSE (view->createFolder (r, "\"*?<>|:"));
    // Dot names would make " 2." beside the folder, or a folder the library never shows.
    for (const char* dotted : { ".", "..", " .. ", ".hidden" })
        EXPECT_FALSE (view->createFolder (r, dotted)) << dotted;
    // Just "Room" and "Room 2": none of the refused names left a folder behind.
    EXPECT_EQ (r.getNumberOfChildFiles (juce::File::findDirectories, "*"), 2);
    // The home lies above the IR folder, and a parent outside the IR folder is refused.
    EXPECT_FALSE (view->createFolder (home, "Elsewhere"));
    EXPECT_FALSE (home.getChildFile ("Elsewhere").exists());
    EXPECT_TRUE (view->createFolder (at ("Room"), "Inner"));
    EXPECT_TRUE (at ("Room/Inner").isDirectory());
}

TEST_F (IrBrowser, RebuildsFromDiskKeepingOpenFoldersAndSelection)
{
    view->setSize (360, 300);
    // Checked before anything is written: an empty folder counts as no items.
    EXPECT_FALSE (view->hasItems);
    writeWav (at ("Amps/b.wav"));
    writeWav (at ("Amps/Old/c.wav"));
    writeWav (at ("z.wav"));
    // A link back to its own folder: the walk ends and every folder shows once.
    ASSERT_TRUE (at ("Amps").createSymbolicLink (at ("Amps/Old/loop"), true));
    // The tree is read from disk here; the files written above are not yet in it.
    view->rebuild();
    EXPECT_TRUE (view->hasItems);
    auto* amps = itemFor (at ("Amps"));
    ASSERT_NE (amps, nullptr);
    // The rows stand at the top at once, not one row down until the next message.
    auto* firstRow = view->tree.getItemComponent (view->tree.getItemOnRow (0));
    ASSERT_NE (firstRow, nullptr);
    EXPECT_EQ (firstRow->getY(), 0);
    EXPECT_FALSE (amps->isOpen());
    // The parent comes before its subfolder, and the link inside "Amps/Old" is not listed as a
    // folder.
    EXPECT_EQ (view->allFolders(), (juce::Array<juce::File> { at ("Amps"), at ("Amps/Old") }));

    // The rebuild below must carry over an open folder and a selected row. The pointer in amps is
    // not used after it.
    amps->setOpen (true);
    itemFor (at ("z.wav"))->setSelected (true, true);
    writeWav (at ("y.wav"));
    view->rebuild();
    EXPECT_TRUE (itemFor (at ("Amps"))->isOpen());
    // Opening Amps did not open its subfolder, and the rebuild keeps that difference.
    EXPECT_FALSE (itemFor (at ("Amps/Old"))->isOpen());
    // The selection is compared by path, so it must stay with z.wav even if the new file shifts
    // the rows.
    EXPECT_EQ (view->selectedPaths(), juce::StringArray { path ("z.wav") });
    ASSERT_NE (itemFor (at ("y.wav")), nullptr);
}

TEST_F (IrBrowser, FolderRowsCountTheirFilesAndRenameSafely)
{
    writeWav (at ("Amps/b.wav"));
    writeWav (at ("Amps/Old/c.wav"));
    at ("Taken").createDirectory();
    at ("Empty").createDirectory();
    view->rebuild();
    // Counts files at any depth and leaves folders out: b.wav and Old/c.wav make 2, where counting
    // "Old" as well would give 3.
    EXPECT_EQ (Row::fileCount (itemFor (at ("Amps"))->node), 2);
    EXPECT_EQ (Row::fileCount (itemFor (at ("Empty"))->node), 0);

    Row row (*itemFor (at ("Amps")));
    // A taken name is refused here, unlike in createFolder, which moves on to the next free
    // number. Blank names, unusable characters and names starting with a dot are refused too.
    for (const char* refused : { "Taken", "", "  ", "\"*?<>|:", ".", "..", ".Amps" })
    {
        // Set without a notification, so the handler runs once, through the direct call in the
        // next line.
        row.name.setText (refused, juce::dontSendNotification);
        row.labelTextChanged (&row.name);
        // After a refusal the label goes back to the folder's real name, so the row does not show
        // a name that is not on disk.
        EXPECT_EQ (row.name.getText(), "Amps") << refused;
        EXPECT_TRUE (at ("Amps/b.wav").existsAsFile());
    }
    // Trimmed to "Cabs". The folder is renamed as a whole, so the file in its subfolder is found
    // under the new name.
    row.name.setText (" Cabs ", juce::dontSendNotification);
    row.labelTextChanged (&row.name);
    EXPECT_TRUE (at ("Cabs/Old/c.wav").existsAsFile());
    EXPECT_FALSE (at ("Amps").exists());

    // A file row's name is never edited.
    writeWav (at ("z.wav"));
    view->rebuild();
    Row fileRow (*itemFor (at ("z.wav")));
    EXPECT_FALSE (fileRow.name.isEditableOnDoubleClick());
    EXPECT_FALSE (fileRow.add.isVisible());
}

TEST_F (IrBrowser, TheCrossTrashesAFolderWithEverythingInIt)
{
    writeWav (at ("Amps/b.wav"));
    view->rebuild();
    auto* amps = itemFor (at ("Amps"));
    Row row (*amps);
    // The click arrives as a message; settle() delivers it. The deletion rebuilds the tree, so
    // afterwards the test looks only at the disk and at a new lookup.
    row.del.triggerClick();
    settle();
    EXPECT_FALSE (at ("Amps").exists());
    EXPECT_TRUE (trash.getChildFile ("Amps/b.wav").existsAsFile());
    EXPECT_EQ (itemFor (at ("Amps")), nullptr); // rebuilt from disk

    // An entry deleted outside the program meanwhile: nothing happens.
    writeWav (at ("z.wav"));
    view->rebuild();
    // The row is made while the file exists and the file is deleted behind its back, so the row
    // still refers to an entry that has gone. trashEntry has to report false.
    Row gone (*itemFor (at ("z.wav")));
    at ("z.wav").deleteFile();
    EXPECT_FALSE (gone.trashEntry());
}

TEST_F (IrBrowser, TheRowMenuOffersOnlyPossibleMoves)
{
    writeWav (at ("Amps/b.wav"));
    writeWav (at ("Amps/Old/c.wav"));
    writeWav (at ("x.wav"));
    writeWav (at ("y.wav"));
    // This test has no rebuild call of its own: the lookups below rely on setSize bringing the
    // tree up to date with the files just written.
    view->setSize (360, 300);
    itemFor (at ("Amps"))->setOpen (true);

    // Marks disabled items with "(off)". A separator has no text and shows up as an empty string
    // in the expected lists.
    auto titles = [] (const juce::PopupMenu& menu) {
        juce::StringArray out;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            out.add (it.getItem().text + (it.getItem().isEnabled ? "" : " (off)"));
        return out;
    };
    // Returns the first submenu, which belongs to the menu passed in. That menu must be kept alive
    // while the pointer is used, so the tests hold it in a local variable.
    auto submenuOf = [] (const juce::PopupMenu& menu) -> const juce::PopupMenu* {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().subMenu != nullptr)
                return it.getItem().subMenu.get();
        return nullptr;
    };

    // The second argument true clears any other selection, so the menu is about Amps alone.
    itemFor (at ("Amps"))->setSelected (true, true);
    Row folderRow (*itemFor (at ("Amps")));
    const auto folderMenu = folderRow.buildMenu();
    EXPECT_EQ (titles (folderMenu), juce::StringArray (juce::Array<juce::String> { "Rename", juce::String::fromUTF8 ("Add IRs here\xe2\x80\xa6"),
                                                         juce::String::fromUTF8 ("New folder inside\xe2\x80\xa6"), "", "Move to" }));
    // Nothing is left to choose: Amps is already at the top, cannot go into itself and cannot go
    // into its own subfolder.
    EXPECT_EQ (titles (*submenuOf (folderMenu)), juce::StringArray ({ "Top level (off)", "", "Amps (off)", "Amps/Old (off)" }));

    // False keeps what is selected, so Amps from above stays and the selection grows to four
    // entries.
    for (const char* selected : { "x.wav", "y.wav", "Amps/b.wav" })
        itemFor (at (selected))->setSelected (true, false);
    Row fileRow (*itemFor (at ("x.wav")));
    const auto fileMenu = fileRow.buildMenu();
    // The title counts the selected entries, 4, including b.wav, which would travel with its
    // folder.
    EXPECT_EQ (titles (fileMenu), juce::StringArray ({ "Move 4 to" }));
    // Amps with an entry inside it: the entry goes only with its folder, and the folder
    // already sits at the top and cannot go into itself; the two files can.
    EXPECT_EQ (titles (*submenuOf (fileMenu)), juce::StringArray ({ "Top level (off)", "", "Amps", "Amps/Old" }));
}

TEST_F (IrBrowser, FilesDroppedOnAFolderRowLandInThatFolder)
{
    at ("Box").createDirectory();
    view->rebuild();
    // Outside the IR folder, as files dragged in from a file manager would be.
    const auto incoming = home.getChildFile ("incoming");
    writeWav (incoming.getChildFile ("one.wav"));
    incoming.getChildFile ("notes.txt").replaceWithText ("not audio");

    Row row (*itemFor (at ("Box")));
    // A drag with nothing usable in it is turned down before the drop.
    EXPECT_FALSE (row.isInterestedInFileDrag ({ incoming.getChildFile ("notes.txt").getFullPathName() }));
    EXPECT_TRUE (row.isInterestedInFileDrag ({ incoming.getChildFile ("one.wav").getFullPathName() }));
    // In a mixed drop the WAV is taken and the text file skipped; one unsuitable file does not
    // reject the rest.
    row.filesDropped ({ incoming.getChildFile ("one.wav").getFullPathName(), incoming.getChildFile ("notes.txt").getFullPathName() }, 0, 0);
    EXPECT_TRUE (at ("Box/one.wav").existsAsFile());
    EXPECT_FALSE (at ("Box/notes.txt").exists());
    EXPECT_FALSE (at ("one.wav").exists());

    // Dropped on the view and not on a row, the file lands at the top level.
    view->filesDropped ({ incoming.getChildFile ("one.wav").getFullPathName() }, 0, 0);
    EXPECT_TRUE (at ("one.wav").existsAsFile());
    EXPECT_TRUE (incoming.getChildFile ("one.wav").existsAsFile()); // copied, not moved
}

TEST_F (IrBrowser, RowsDraggedOntoAFolderMoveIntoIt)
{
    writeWav (at ("a.wav"));
    writeWav (at ("Box/b.wav"));
    at ("Box/Inner").createDirectory();
    view->rebuild();
    // A drag carries its paths as one string: a prefix, then the paths separated by line breaks.
    // The third description below lacks the prefix and stands for a drag from somewhere else.
    const juce::DragAndDropTarget::SourceDetails intoBox (juce::String ("tonewell-ir:") + path ("a.wav") + "\n" + path ("Box/b.wav"), nullptr, {});
    const juce::DragAndDropTarget::SourceDetails boxIntoInner (juce::String ("tonewell-ir:") + path ("Box"), nullptr, {});
    const juce::DragAndDropTarget::SourceDetails foreign (path ("a.wav"), nullptr, {});

    Row box (*itemFor (at ("Box")));
    Row inner (*itemFor (at ("Box/Inner")));
    Row file (*itemFor (at ("a.wav")));
    // One movable path is enough: b.wav is already in Box, but a.wav is not.
    EXPECT_TRUE (box.isInterestedInDragSource (intoBox));
    EXPECT_FALSE (box.isInterestedInDragSource (foreign));
    // A folder cannot go into its own subfolder. The row and the tree item both answer drags, so
    // both have to refuse.
    EXPECT_FALSE (inner.isInterestedInDragSource (boxIntoInner));
    EXPECT_FALSE (itemFor (at ("Box/Inner"))->isInterestedInDragSource (boxIntoInner));
    // A file's row is no destination, even for paths that could move elsewhere.
    EXPECT_FALSE (file.isInterestedInDragSource (intoBox));
    EXPECT_FALSE (view->root->isInterestedInDragSource (boxIntoInner)); // Box already sits at the top

    // b.wav is part of the drag and stays where it is, under its own name.
    box.itemDropped (intoBox);
    EXPECT_TRUE (at ("Box/a.wav").existsAsFile());
    EXPECT_TRUE (at ("Box/b.wav").existsAsFile());
    EXPECT_FALSE (at ("a.wav").exists());
}

TEST_F (IrBrowser, DragDescriptionsCarryOnlyPrefixedPaths)
{
    // The empty line between the two paths is dropped and does not become an empty path.
    EXPECT_EQ (IrTreeView::pathsFromDescription (juce::String ("tonewell-ir:/a\n\n/b")), juce::StringArray ({ "/a", "/b" }));
    EXPECT_TRUE (IrTreeView::pathsFromDescription (juce::String ("/a\n/b")).isEmpty());
    // A description that is not a string gives an empty list and no error.
    EXPECT_TRUE (IrTreeView::pathsFromDescription (juce::var (3)).isEmpty());
}

TEST_F (IrBrowser, RevealingHandsTheExactPathToTheOpenerWithoutAShell)
{
    // A folder name a shell would act on; the opener must receive it as one plain argument.
    const auto odd = home.getChildFile ("odd $(touch pwned) `touch pwned2` \"q\" 'x'");
    odd.createDirectory();
    // The fixture's view was built before this change, so the test makes a second view below,
    // whose folder lies under the odd name.
    setenv ("XDG_DATA_HOME", odd.getFullPathName().toRawUTF8(), 1);
    const auto log = home.getChildFile ("args.txt");
    const auto opener = home.getChildFile ("opener.sh");
    // The script stands in for the desktop's opener. It writes the number of its arguments and
    // then the first one, a line each. The log lies outside the odd folder, so its path does not
    // upset the quotes in the script.
    opener.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + log.getFullPathName() + "'\n", false, false, "\n");
    opener.setExecutePermission (true);

    IrTreeView oddView ("IRs");
    ASSERT_TRUE (oddView.revealFolder (opener.getFullPathName()));
    // The opener is a process of its own and may finish later, so the log is awaited for up to 200
    // x 10 ms, two seconds.
    for (int i = 0; i < 200 && ! log.existsAsFile(); ++i)
        juce::Thread::sleep (10);
    // The shell creates the log before printf fills it, so the file can exist while still empty.
    // The short wait lets the text arrive.
    juce::Thread::sleep (50);
    juce::StringArray lines;
    lines.addLines (log.loadFileAsString());
    ASSERT_GE (lines.size(), 2);
    // One argument means the spaces and quotes in the name did not split it; the next line checks
    // that it arrived unchanged.
    EXPECT_EQ (lines[0], "1");
    EXPECT_EQ (lines[1], oddView.irFolder().getFullPathName());
    // Had a shell expanded the name, touch would have left these files behind.
    EXPECT_FALSE (home.getChildFile ("pwned").exists());
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("pwned").exists());
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("pwned2").exists());
}
} // namespace
