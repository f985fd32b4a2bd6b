// The AMP tab's device list on a temp data folder, factory folder and Trash: what an add
// copies, replaces or refuses, what a removal trashes, what the rows show, and that the
// processor's device menu follows both.
#include "../devices/RigPackFixture.h"
#include "../processor/RigProcessorRun.h"
#include "devices/CapturedBlock.h"
#include "editor/OnFirstMenu.h"
#include "editor/UiText.h"
#include "editor/VoicingSelector.h"
#include "panels/CapturedBlockPanel.h"
#include "panels/DeviceListView.h"
#include "products/QorbWriter.h"
#include "CheckoutPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>

namespace tw = tonewell;

namespace
{
using tw::DeviceListView;
using Slot = tw::device::DeviceLibrary::Slot;

// Names both the Devices folder the tests use and the set list file, "DeviceListTest.txt".
const char* const product = "DeviceListTest";

// Text of a model from the shared fixtures folder. Tests cut, pack or copy this text to make good
// and damaged captures.
std::string sharedCapture (const char* name)
{
    return juce::File (tonewell::test::namFixturesDir()).getChildFile ("models").getChildFile (name).loadFileAsString().toStdString();
}

// Packs capture text into a QORB container with default options, giving bytes that can be written
// whole or cut short.
std::vector<std::uint8_t> qorbOf (const std::string& text)
{
    return qorb::pack (text.data(), text.size(), {});
}

// Creates the parent folder first, so the target may lie in a folder that does not exist yet. The
// explicit size lets callers write just the start of a buffer.
void writeBytes (const juce::File& file, const void* data, size_t size)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithData (data, size);
}

// Runs the message loop for 30 ms so that posted work, such as a triggered click or a change
// callback, is delivered before a test checks its effects.
void settle() { juce::MessageManager::getInstance()->runDispatchLoopUntil (30); }

// A user data folder, a factory folder and a Trash of the test's own; `src` holds what the
// user adds from.
class DeviceListFixture : public ::testing::Test
{
public: // the case table reaches the fixture through a reference
    // May run several times in one test, as the case table calls it again for a new tree. The
    // folders come first and the environment variables after them, so a view or processor built
    // later finds its data, factory packs and Trash under this root.
    void SetUp() override
    {
        root = juce::File::createTempFile ("devicelist");
        root.createDirectory();
        home = root.getChildFile ("home");
        trash = home.getChildFile (".local/share/Trash/files");
        trash.createDirectory();
        factory = root.getChildFile ("factory");
        factory.createDirectory();
        src = root.getChildFile ("src");
        src.createDirectory();
        // HOME and XDG_DATA_HOME have to agree with the trash folder made above, or a removed pack
        // would land somewhere the tests do not look. The last argument, 1, overwrites the value
        // left by an earlier run.
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        setenv ("XDG_DATA_HOME", home.getChildFile (".local/share").getFullPathName().toRawUTF8(), 1);
        setenv ("TONEWELL_APP_SUPPORT", root.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
        setenv ("TONEWELL_FACTORY_DIR", factory.getFullPathName().toRawUTF8(), 1);
    }

    // The other folders lie inside root, so one recursive delete clears them.
    void TearDown() override { root.deleteRecursively(); }

    // Looked up on each call instead of stored, because the data folder changes with SetUp and one
    // test points it elsewhere.
    juce::File devices (const juce::String& name = product) const { return tw::device::DeviceLibrary::devicesFolder (name); }

    // A folder pack of one shared capture; `marker` is written beside it to tell copies apart.
    static juce::File folderPack (const juce::File& parent, const juce::String& name, const std::string& rigId,
                                  const juce::String& marker = {})
    {
        const auto folder = rig_pack_test::writeFolderPack (parent, name, { { "models/a.nam", sharedCapture ("linear_direct.nam"), "5" } }, rigId);
        if (marker.isNotEmpty())
            folder.getChildFile ("marker.txt").replaceWithText (marker);
        return folder;
    }

    // A ".toneset.zip" pack whose capture is a QORB container made from a shared capture.
    static juce::File zipPack (const juce::File& parent, const juce::String& fileName, const std::string& rigId)
    {
        // The rig's name is the file name up to its first dot, so "Lead v2.toneset.zip" is named
        // "Lead v2". The chain refers to models/a.qorb, which must match the entry name added to
        // the zip below.
        nlohmann::json rig = { { "format", "toneset" },
                               { "name", fileName.upToFirstOccurrenceOf (".", false, false).toStdString() },
                               { "chain", { { { "kind", "nam" }, { "files", { { { "file", "models/a.qorb" } } } } } } } };
        // With an empty id the key is left out altogether, which gives the packs without a rig
        // identity.
        if (! rigId.empty())
            rig["rig_id"] = rigId;
        const auto text = rig.dump();
        const auto capture = qorbOf (sharedCapture ("linear_direct.nam"));
        juce::ZipFile::Builder builder;
        // The builder takes ownership of the stream, and the true flag makes the stream keep its
        // own copy of the bytes. 9 is the strongest compression level.
        builder.addEntry (new juce::MemoryInputStream (text.data(), text.size(), true), 9, "rig.json", juce::Time::getCurrentTime());
        builder.addEntry (new juce::MemoryInputStream (capture.data(), capture.size(), true), 9, "models/a.qorb", juce::Time::getCurrentTime());
        const auto zip = parent.getChildFile (fileName);
        // A JUCE output stream appends to an existing file, so an older zip of that name has to go
        // first. The stream closes when this function returns, before a caller reads the file.
        zip.deleteFile();
        juce::FileOutputStream out (zip);
        builder.writeToStream (out, nullptr);
        return zip;
    }

    // The content is the same good capture whatever the name, so tests with several files tell
    // them apart by name alone.
    static juce::File namFile (const juce::File& parent, const juce::String& name)
    {
        const auto file = parent.getChildFile (name);
        file.replaceWithText (sharedCapture ("linear_direct.nam"));
        return file;
    }

    // Writes the set list that says which packs in the factory folder belong to the product.
    // Entries are file or folder names, one per line; a line starting with # may stand among them,
    // as the first case below shows.
    void writeSetList (const juce::String& lines) const
    {
        factory.getChildFile ("sets").createDirectory();
        factory.getChildFile ("sets").getChildFile (juce::String (product) + ".txt").replaceWithText (lines);
    }

    // The names of the folder's entries, sorted, as one line "a | b".
    static juce::String namesIn (const juce::File& folder)
    {
        // Sorting makes the result independent of directory order. It respects letter case and
        // compares characters, so "a 2.nam" comes before "a.nam" because a space sorts before a
        // dot. An empty folder gives an empty string.
        juce::StringArray names;
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
            names.add (f.getFileName());
        names.sort (false);
        return names.joinIntoString (" | ");
    }

    juce::File root, home, trash, factory, src;
};

//==============================================================================
// One add (or a run of adds) on a fresh folder: what the Devices folder, the Trash and the
// status line hold afterwards, and how often the owner heard of a change.
TEST_F (DeviceListFixture, AddsCopyReplaceOrRefuseByRigIdentity)
{
    // The expected devices and trashed names must be written in the order namesIn() sorts them,
    // since they are joined and compared as one line.
    struct Case
    {
        const char* what;
        // A function rather than ready-made paths, because the files have to be created after
        // SetUp has made the case's own folders.
        std::function<juce::StringArray (DeviceListFixture&)> prepare; // gives the paths to add
        juce::StringArray devices;
        juce::StringArray trashed;
        juce::String status;
        int changes;
    };
    auto path = [] (const juce::File& f) { return f.getFullPathName(); };
    const Case cases[] = {
        { "a pack the product ships is refused under the factory pack's name",
          [&] (DeviceListFixture& t) {
              // The user's file has another name but the same rig id, so the refusal rests on the
              // id. The status then uses the factory pack's name, "Crunch", not "My Crunch".
              t.zipPack (t.factory, "Crunch.toneset.zip", "crunch");
              t.writeSetList ("# amps\nCrunch.toneset.zip\n");
              return juce::StringArray { path (t.zipPack (t.src, "My Crunch.toneset.zip", "crunch")) };
          },
          {}, {}, "Crunch already ships with Tonewell - not added", 0 },
        { "two shipped packs are named together",
          [&] (DeviceListFixture& t) {
              // Three paths, two shipped packs: "Other" and "Again" both carry the id "lead", so
              // Lead is named once and the wording turns plural. The folder "Lead.v2" appears as
              // "Lead".
              t.zipPack (t.factory, "Crunch.toneset.zip", "crunch");
              t.folderPack (t.factory, "Lead.v2", "lead");
              t.writeSetList ("Crunch.toneset.zip\nLead.v2\n");
              return juce::StringArray { path (t.zipPack (t.src, "Crunch.toneset.zip", "crunch")), path (t.folderPack (t.src, "Other", "lead")),
                                         path (t.folderPack (t.src, "Again", "lead")) };
          },
          {}, {}, "Crunch, Lead already ship with Tonewell - not added", 0 },
        { "a factory pack outside the product's set list does not block",
          [&] (DeviceListFixture& t) {
              // The pack lies in the factory folder, but the set list names another one, so it
              // does not count as shipped and the user's copy goes in.
              t.zipPack (t.factory, "Spare.toneset.zip", "spare");
              t.writeSetList ("Crunch.toneset.zip\n");
              return juce::StringArray { path (t.zipPack (t.src, "Spare.toneset.zip", "spare")) };
          },
          { "Spare.toneset.zip" }, {}, {}, 1 },
        { "a new copy of an installed pack replaces it and keeps the plain name",
          [&] (DeviceListFixture& t) {
              // The installed copy has to leave for the Trash before the new name is chosen;
              // otherwise the new pack would become "Lead 2".
              t.folderPack (t.devices(), "Lead", "lead", "old");
              return juce::StringArray { path (t.folderPack (t.src, "Lead", "lead", "new")) };
          },
          { "Lead" }, { "Lead" }, {}, 1 },
        { "a new version under another file name replaces the old one",
          [&] (DeviceListFixture& t) {
              // The file names differ, so only the shared rig id links the two versions.
              t.zipPack (t.devices(), "Lead.toneset.zip", "lead");
              return juce::StringArray { path (t.zipPack (t.src, "Lead v2.toneset.zip", "lead")) };
          },
          { "Lead v2.toneset.zip" }, { "Lead.toneset.zip" }, {}, 1 },
        { "a pack already in the Devices folder copies nothing but rebuilds",
          [&] (DeviceListFixture& t) { return juce::StringArray { path (t.folderPack (t.devices(), "Lead", "lead")) }; },
          { "Lead" }, {}, {}, 1 },
        { "the same capture file twice is kept twice under a free name",
          [&] (DeviceListFixture& t) {
              // A bare capture has no rig id, so nothing is replaced. The second copy gets " 2"
              // before the extension, and both adds together count as one change.
              const auto a = t.namFile (t.src, "a.nam");
              return juce::StringArray { path (a), path (a) };
          },
          { "a 2.nam", "a.nam" }, {}, {}, 1 },
        { "packs without a rig identity are kept side by side",
          [&] (DeviceListFixture& t) {
              // The number goes in front of the whole ".toneset.zip", giving "Loose
              // 2.toneset.zip", so the copy is still recognised as a pack.
              const auto zip = t.zipPack (t.src, "Loose.toneset.zip", "");
              return juce::StringArray { path (zip), path (zip) };
          },
          { "Loose 2.toneset.zip", "Loose.toneset.zip" }, {}, {}, 1 },
        { "a folder without rig.json is no device, even with captures in it",
          [&] (DeviceListFixture& t) {
              // The folder is passed over without a word: no copy, no status text and no change.
              const auto folder = t.src.getChildFile ("Captures");
              folder.createDirectory();
              t.namFile (folder, "a.nam");
              return juce::StringArray { path (folder) };
          },
          {}, {}, {}, 0 },
        { "a cut-off QORB capture is refused in plain words",
          [&] (DeviceListFixture& t) {
              // Half of the container is written, so the name and the start look right but the
              // contents cannot be unpacked.
              const auto bytes = qorbOf (sharedCapture ("linear_direct.nam"));
              const auto file = t.src.getChildFile ("Cut.qorb");
              writeBytes (file, bytes.data(), bytes.size() / 2);
              return juce::StringArray { path (file) };
          },
          {}, {}, juce::String::fromUTF8 ("\xe2\x80\x9c" "Cut.qorb\xe2\x80\x9d: it is damaged or not a capture - not added"), 0 },
        { "a pack whose rig.json is not JSON is refused in plain words",
          [&] (DeviceListFixture& t) {
              // The text stops after the first pair, so the object is never closed and parsing
              // fails.
              const auto folder = t.folderPack (t.src, "Broken", "broken");
              folder.getChildFile ("rig.json").replaceWithText ("{ \"format\": \"toneset\", ");
              return juce::StringArray { path (folder) };
          },
          {}, {}, juce::String::fromUTF8 ("\xe2\x80\x9c" "Broken\xe2\x80\x9d: its rig.json is not valid JSON - not added"), 0 },
        { "a pack whose capture is cut off is refused and the installed copy stays",
          [&] (DeviceListFixture& t) {
              // The order matters here: the new pack's capture must be checked before the
              // installed copy with the same rig id is moved. Checking afterwards would leave the
              // old pack in the Trash and nothing in its place.
              t.folderPack (t.devices(), "Lead", "lead", "old");
              const auto folder = t.folderPack (t.src, "Lead", "lead", "new");
              const auto capture = folder.getChildFile ("models/a.nam");
              // Keeps the first 200 characters, so the capture file is there but incomplete.
              capture.replaceWithText (capture.loadFileAsString().substring (0, 200));
              return juce::StringArray { path (folder) };
          },
          { "Lead" }, {}, juce::String::fromUTF8 ("\xe2\x80\x9c" "Lead\xe2\x80\x9d: its capture \xe2\x80\x9cmodels/a.nam\xe2\x80\x9d is damaged or not a capture - not added"), 0 },
        { "a refused pack beside a good file: the file goes in, the refusal shows",
          [&] (DeviceListFixture& t) {
              // The good file does not wipe out the refusal, because both belong to one import.
              // The status keeps the refusal while the single change reports the copy.
              t.zipPack (t.factory, "Crunch.toneset.zip", "crunch");
              t.writeSetList ("Crunch.toneset.zip");
              return juce::StringArray { path (t.zipPack (t.src, "Crunch.toneset.zip", "crunch")), path (t.namFile (t.src, "b.nam")) };
          },
          { "b.nam" }, {}, "Crunch already ships with Tonewell - not added", 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // GoogleTest has already called SetUp once, so this drops that tree and makes a new one,
        // and later cases start clean the same way. The framework's own TearDown removes the last
        // tree.
        TearDown();
        SetUp();
        // Runs before the view is built, so installed packs and the set list are in place when the
        // view is constructed.
        const auto paths = c.prepare (*this);
        DeviceListView view (product, Slot::Any);
        // Counts calls to the owner, not files: adding two paths in one import is still expected
        // to give 1.
        int changes = 0;
        view.onDevicesChanged = [&changes] { ++changes; };
        view.importPaths (paths);
        settle();
        EXPECT_EQ (namesIn (devices()), c.devices.joinIntoString (" | "));
        EXPECT_EQ (namesIn (trash), c.trashed.joinIntoString (" | "));
        EXPECT_EQ (view.status, c.status);
        EXPECT_EQ (changes, c.changes);
    }
}

TEST_F (DeviceListFixture, ANewCopyIsTheOneKeptAndTheNextGoodAddClearsTheStatus)
{
    // The markers "old" and "new" tell the two copies apart after the import, since both folders
    // are called Lead.
    folderPack (devices(), "Lead", "lead", "old");
    zipPack (factory, "Crunch.toneset.zip", "crunch");
    writeSetList ("Crunch.toneset.zip");
    DeviceListView view (product, Slot::Any);

    view.importPaths ({ zipPack (src, "Crunch.toneset.zip", "crunch").getFullPathName() });
    EXPECT_TRUE (view.status.isNotEmpty());
    // The successful add has to clear the refusal left by the import before it.
    view.importPaths ({ folderPack (src, "Lead", "lead", "new").getFullPathName() });
    EXPECT_TRUE (view.status.isEmpty());
    EXPECT_EQ (devices().getChildFile ("Lead/marker.txt").loadFileAsString(), "new");
    EXPECT_EQ (trash.getChildFile ("Lead/marker.txt").loadFileAsString(), "old");
}

TEST_F (DeviceListFixture, WhatCountsAsADeviceAndItsRigIdentity)
{
    // The id is written with spaces around it and has to be read back as "lead".
    const auto folder = folderPack (src, "Lead", " lead ");
    // The upper-case extension, like "A.NAM" below, checks that letter case does not matter in
    // file names, though it does in rig ids.
    const auto zip = zipPack (src, "Edge.TONESET.ZIP", "edge");
    const auto nam = namFile (src, "A.NAM");
    // An ordinary zip is not a device; the name has to end in ".toneset.zip".
    const auto plainZip = src.getChildFile ("other.zip");
    plainZip.replaceWithText ("x");
    const auto bare = src.getChildFile ("Bare");
    bare.createDirectory();
    bare.getChildFile ("rig.json").createDirectory(); // a folder of that name is no rig.json

    EXPECT_TRUE (DeviceListView::isDeviceFile (folder));
    EXPECT_TRUE (DeviceListView::isDeviceFile (zip));
    EXPECT_TRUE (DeviceListView::isDeviceFile (nam));
    EXPECT_FALSE (DeviceListView::isDeviceFile (plainZip));
    EXPECT_FALSE (DeviceListView::isDeviceFile (bare));
    // A fitting extension is not enough: the file has to exist.
    EXPECT_FALSE (DeviceListView::isDeviceFile (src.getChildFile ("gone.nam")));

    EXPECT_EQ (DeviceListView::rigIdOf (folder), "lead");
    EXPECT_EQ (DeviceListView::rigIdOf (zip), "edge");
    EXPECT_EQ (DeviceListView::rigIdOf (nam), "");
    // The folder also holds the "edge" pack and a bare capture, so this shows the search picks by
    // id and returns full paths.
    EXPECT_EQ (DeviceListView::packsWithRigId (src, "lead"), juce::StringArray { folder.getFullPathName() });
    EXPECT_TRUE (DeviceListView::packsWithRigId (src, "Lead").isEmpty()); // letter case counts
    // A folder that does not exist gives an empty list instead of an error.
    EXPECT_TRUE (DeviceListView::packsWithRigId (src.getChildFile ("none"), "lead").isEmpty());
}

// A drop takes only device files, lights the frame while files hover, and imports them.
TEST_F (DeviceListFixture, DropsImportDeviceFiles)
{
    DeviceListView view (product, Slot::Any);
    view.setSize (400, 200);
    const auto text = src.getChildFile ("notes.txt");
    text.replaceWithText ("x");
    const auto nam = namFile (src, "a.nam");

    EXPECT_FALSE (view.isInterestedInFileDrag ({ text.getFullPathName() }));
    // One device file among the dragged ones is enough to accept the drag. The drop below then
    // leaves the text file out.
    EXPECT_TRUE (view.isInterestedInFileDrag ({ text.getFullPathName(), nam.getFullPathName() }));
    view.fileDragEnter ({ nam.getFullPathName() }, 10, 10);
    EXPECT_TRUE (view.dragOver);
    view.fileDragExit ({ nam.getFullPathName() });
    EXPECT_FALSE (view.dragOver);
    // Entered again so that the drop itself, not the earlier exit, has to clear the highlight.
    view.fileDragEnter ({ nam.getFullPathName() }, 10, 10);
    view.filesDropped ({ text.getFullPathName(), nam.getFullPathName() }, 10, 10);
    EXPECT_FALSE (view.dragOver);
    settle();
    EXPECT_EQ (namesIn (devices()), "a.nam");
    // The test never calls rebuild(), so the row shows that the import refreshed the list.
    ASSERT_EQ (view.rows.size(), 1u);
}

// The Devices folder reaches the opener as one plain argument, never through a shell.
TEST_F (DeviceListFixture, RevealHandsTheFolderToTheOpener)
{
    // The folder name contains shell syntax. If a shell expanded the path, the touch commands
    // would create pwned and pwned2 in the working directory, which the last checks look for.
    const auto odd = root.getChildFile ("odd $(touch pwned) `touch pwned2` \"q\"");
    // Replaces the value from SetUp, so both devices() and the view now work below the oddly named
    // folder.
    setenv ("TONEWELL_APP_SUPPORT", odd.getFullPathName().toRawUTF8(), 1);
    const auto log = root.getChildFile ("args.txt");
    const auto opener = root.getChildFile ("opener.sh");
    // The script writes the number of its arguments, then the first one, on separate lines. The
    // "\n" line ending is needed because JUCE writes "\r\n" by default, and a carriage return
    // after /bin/sh would keep the script from starting.
    opener.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + log.getFullPathName() + "'\n", false, false, "\n");
    opener.setExecutePermission (true);

    DeviceListView view (product, Slot::Any);
    ASSERT_TRUE (view.revealFolder (opener.getFullPathName()));
    // The opener runs as its own process, so the test polls for its output, for at most 200 * 10
    // ms = 2 s.
    for (int i = 0; i < 200 && log.loadFileAsString().isEmpty(); ++i)
        juce::Thread::sleep (10);
    // The log may be seen between its two lines being written, so a short wait lets the script
    // finish.
    juce::Thread::sleep (50);
    juce::StringArray lines;
    lines.addLines (log.loadFileAsString());
    // Stops the test here when output is missing, as the lines are read by index next.
    ASSERT_GE (lines.size(), 2);
    EXPECT_EQ (lines[0], "1");
    EXPECT_EQ (lines[1], devices().getFullPathName());
    // Nothing in the test made this folder, so revealing it has to create it.
    EXPECT_TRUE (devices().isDirectory());
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("pwned").exists());
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("pwned2").exists());
}

// The cross of a row moves its pack to the Trash; the list and the owner follow.
TEST_F (DeviceListFixture, TheCrossTrashesTheRowsPack)
{
    folderPack (devices(), "Lead", "lead");
    namFile (devices(), "a.nam");
    DeviceListView view (product, Slot::Any);
    int changes = 0;
    view.onDevicesChanged = [&changes] { ++changes; };
    view.setSize (400, 200);
    ASSERT_EQ (view.rows.size(), 2u);

    // Finds the row by title, so the test does not depend on the list's order.
    const int lead = view.rows[0]->pack.title == "Lead" ? 0 : 1;
    // A triggered click is posted to the message loop, so nothing is removed until settle() runs.
    view.rows[(size_t) lead]->del.triggerClick();
    settle();
    EXPECT_EQ (namesIn (devices()), "a.nam");
    EXPECT_EQ (namesIn (trash), "Lead");
    EXPECT_TRUE (trash.getSiblingFile ("info").getChildFile ("Lead.trashinfo").existsAsFile()); // so it can be put back
    EXPECT_EQ (changes, 1);
    ASSERT_EQ (view.rows.size(), 1u);
    EXPECT_EQ (view.rows[0]->pack.title, "a");

    // One row is left, so index 5 is out of range and has to be refused without touching a pack.
    EXPECT_FALSE (view.trashRow (5));
    // With nowhere to put it the pack stays, and the status line says so.
    trash.getParentDirectory().deleteRecursively();
    // A plain file now stands where the Trash folder was, so neither its files nor its info folder
    // can be made and the move must fail.
    trash.getParentDirectory().replaceWithText ("not a folder");
    EXPECT_FALSE (view.trashRow (0));
    EXPECT_TRUE (devices().getChildFile ("a.nam").existsAsFile());
    EXPECT_EQ (view.status, juce::String::fromUTF8 ("\xe2\x80\x9c" "a.nam\xe2\x80\x9d could not be moved to the Trash."));
    settle();
    // Still 1 from the first removal: a failed one must not tell the owner that something changed.
    EXPECT_EQ (changes, 1);
}

// The rows list the user's packs only, with the kind and slot badges, and scroll.
TEST_F (DeviceListFixture, RowsShowTheUsersPacks)
{
    zipPack (factory, "Crunch.toneset.zip", "crunch");
    writeSetList ("Crunch.toneset.zip");
    DeviceListView view (product, Slot::Any);
    view.setSize (400, 200);
    EXPECT_TRUE (view.rows.empty()); // the factory pack is never listed

    folderPack (devices(), "Lead", "lead");  // states slot "amp"
    zipPack (devices(), "Edge.toneset.zip", "edge"); // states no slot
    namFile (devices(), "a.nam");
    // These packs were written straight into the folder rather than through importPaths(), so the
    // view has to be told to read it again.
    view.rebuild();
    ASSERT_EQ (view.rows.size(), 3u);
    for (const auto& row : view.rows)
    {
        const auto parts = row->partsFor (row->getWidth(), row->getHeight());
        // The "any" badge must have an area exactly when the pack's slot is Any. The comparison
        // checks both directions, so a missing badge and a surplus one both fail.
        EXPECT_EQ (! parts.any.isEmpty(), row->pack.slot == Slot::Any) << row->pack.title;
        EXPECT_FALSE (row->pack.isFactory);
    }

    for (int i = 0; i < 12; ++i)
        namFile (devices(), "more " + juce::String (i) + ".nam");
    view.rebuild();
    // Three packs plus twelve captures make 15 rows, and the content grows to hold them all,
    // taller than the view, so the viewport scrolls.
    EXPECT_EQ (view.content.getHeight(), 15 * DeviceListView::rowHeight);
    // The content leaves room for the scroll bar, so the bar does not cover the right end of a
    // row.
    EXPECT_EQ (view.content.getWidth(), view.viewport.getWidth() - view.viewport.getScrollBarThickness());
    EXPECT_EQ (view.rows.back()->getWidth(), view.content.getWidth());
}

// A capture file in the folder that would not play gets no row; the status line says which
// and why as soon as the list is built, until something newer is said there.
TEST_F (DeviceListFixture, CaptureFilesThatWouldNotPlayAreNamedOnTheStatusLine)
{
    namFile (devices(), "good.nam");
    const auto cut = sharedCapture ("linear_direct.nam");
    writeBytes (devices().getChildFile ("cut.nam"), cut.data(), cut.size() / 2);
    // An empty file fails for another reason than a cut one, and the status line has to give each
    // its own wording.
    ASSERT_TRUE (devices().getChildFile ("empty.nam").create());
    DeviceListView view (product, Slot::Any);
    view.setSize (400, 200);
    view.rebuild();
    ASSERT_EQ (view.rows.size(), 1u);
    EXPECT_EQ (view.rows[0]->pack.path.getFileName(), "good.nam");
    // Kept so that the end of the test can show the same text coming back.
    const auto leftOut = view.shownStatus();
    EXPECT_TRUE (leftOut.contains ("\"cut.nam\" was left out: it is damaged or not a capture.")) << leftOut;
    EXPECT_TRUE (leftOut.contains ("\"empty.nam\" was left out: it is empty or cannot be read.")) << leftOut;

    // Five bytes that are no capture. The import refuses them, and that newer message takes the
    // line.
    writeBytes (src.getChildFile ("noise.nam"), "noise", 5);
    view.importPaths ({ src.getChildFile ("noise.nam").getFullPathName() });
    EXPECT_TRUE (view.shownStatus().contains ("noise.nam")) << "the newer word wins: " << view.shownStatus();
    // Clearing the import's message brings the earlier text back, so the notes on left-out files
    // are held apart from status and shown when it is empty.
    view.status.clear();
    EXPECT_EQ (view.shownStatus(), leftOut);
}

//==============================================================================
// Pixels: the frame, the hint of an empty list, a row's dot and the status line.
TEST_F (DeviceListFixture, PaintsFrameHintRowsAndStatus)
{
    // Paints the component and its children into a transparent image of the same size, so no
    // window is needed.
    auto render = [] (juce::Component& c) {
        juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics g (image);
        c.paintEntireComponent (g, false);
        return image;
    };
    // Counts the pixels whose red, green and blue differences add up to less than 40. A pixel off
    // by 10 in each channel sums to 30 and counts; one off by 14 sums to 42 and does not. Alpha is
    // ignored.
    auto countNear = [] (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour) {
        int n = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto p = image.getPixelAt (x, y);
                // The sums bind tighter than the comparison, so a true or false result is added: 1
                // for a near pixel, else 0.
                n += std::abs (p.getRed() - colour.getRed()) + std::abs (p.getGreen() - colour.getGreen())
                         + std::abs (p.getBlue() - colour.getBlue()) < 40;
            }
        return n;
    };

    DeviceListView view (product, Slot::Any);
    view.setSize (420, 240);
    const auto v = view.viewport.getBounds();
    auto image = render (view);
    // The hint sits centred in the frame, as wide as the embedded font makes it.
    // Packs are named as the files are: ".toneset.zip".
    EXPECT_EQ (DeviceListView::emptyHint,
               juce::String::fromUTF8 ("No devices yet \xe2\x80\x94 Add\xe2\x80\xa6 or drop .nam / .qorb / .toneset.zip packs here."));
    // Measures the text in the 13 point font to find where the centred hint lies, limited to the
    // viewport's width. A different font size in the view would shift this area.
    const auto hintW = juce::roundToInt (tw::ui::font (13.0f).getStringWidthFloat (DeviceListView::emptyHint));
    const auto hint = juce::Rectangle<int> (std::min (hintW, v.getWidth()), 13).withCentre (v.getCentre());
    // Smoothed letter edges blend with the background, so the check asks for more than 30 close
    // pixels rather than an exact number.
    EXPECT_GT (countNear (image, hint, juce::Colour (0xff6f6b86)), 30);
    // The top third must be free of the hint's colour, which shows the text is centred. The inset
    // of 8 keeps the frame's border out of the count.
    EXPECT_EQ (countNear (image, v.withHeight (v.getHeight() / 3).reduced (8), juce::Colour (0xff6f6b86)), 0);
    EXPECT_EQ (countNear (image, view.statusArea, juce::Colour (0xffa6a2bd)), 0);
    // A strip 2 pixels wide and 20 high on the left side of the frame. It must hold none of the
    // highlight colour now and more than 10 such pixels once dragOver is set.
    const auto edge = juce::Rectangle<int> (v.getX(), v.getCentreY() - 10, 2, 20);
    EXPECT_EQ (countNear (image, edge, juce::Colour (0xffff8a3d)), 0);

    // Sets the fields directly, without a drag or an import, so this part tests the painting
    // alone.
    view.dragOver = true;
    view.status = "Crunch already ships with Tonewell - not added";
    image = render (view);
    EXPECT_GT (countNear (image, edge, juce::Colour (0xffff8a3d)), 10);
    EXPECT_GT (countNear (image, view.statusArea, juce::Colour (0xffa6a2bd)), 30);

    // A crunch pack's dot takes the voicing colour of crunch.
    const auto folder = folderPack (devices(), "Lead", "lead");
    // Edits the pack on disk to give its first chain entry a tone type. The rebuild below has to
    // read this before the dot can take its colour.
    auto rig = nlohmann::json::parse (folder.getChildFile ("rig.json").loadFileAsString().toStdString());
    rig["chain"][0]["tone_type"] = "crunch";
    folder.getChildFile ("rig.json").replaceWithText (rig.dump());
    view.dragOver = false;
    view.rebuild();
    ASSERT_EQ (view.rows.size(), 1u);
    image = render (view);
    const auto& row = *view.rows[0];
    // Moves the dot from the row's coordinates to the view's by adding the row's place in the
    // content and the viewport's place in the view. This holds while the list is not scrolled.
    const auto dot = row.partsFor (row.getWidth(), row.getHeight()).dot + row.getPosition() + v.getPosition();
    // Leaving out a one-pixel rim avoids the smoothed edge, so the remaining pixels must all
    // match: the count has to equal the area.
    EXPECT_EQ (countNear (image, dot.reduced (1), tw::voicingColour (2)), dot.reduced (1).getWidth() * dot.reduced (1).getHeight());
    // With one row in the list the hint must no longer be painted.
    EXPECT_EQ (countNear (image, hint, juce::Colour (0xff6f6b86)), 0);
}

//==============================================================================
struct MenuCatcher
{
    // Takes the place of showing a menu: the hook keeps a copy of the menu and its callback. A
    // test then picks an item by calling the callback with that item's id.
    MenuCatcher()
    {
        tw::setMenuHook ([this] (const juce::PopupMenu& m, const juce::PopupMenu::Options&, std::function<void (int)> cb) {
            menu = m;
            callback = std::move (cb);
        });
    }
    // The hook refers to this object, so it must be removed before the object is gone.
    ~MenuCatcher() { tw::setMenuHook ({}); }

    // Searches sub-menus too, because of the true flag. It returns 0 when the text is not found, a
    // value JUCE never gives to an item that can be picked.
    int idOf (const juce::String& text) const
    {
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            if (it.getItem().text == text)
                return it.getItem().itemID;
        return 0;
    }

    juce::PopupMenu menu;
    std::function<void (int)> callback;
};

// The fixed seed gives the same 12000 samples on every run, between -0.1 and 0.1, so recordings of
// different devices can be compared sample by sample.
std::vector<float> noise()
{
    std::mt19937 random (11);
    std::uniform_real_distribution<float> d (-0.1f, 0.1f);
    std::vector<float> x (12000);
    for (auto& v : x)
        v = d (random);
    return x;
}

// Looks at the second half only, so a start-up click or fade does not count. For 12000 samples it
// starts at index 6000; an empty vector gives 0.
float peak (const std::vector<float>& x)
{
    float m = 0.0f;
    for (size_t i = x.size() / 2; i < x.size(); ++i)
        m = std::max (m, std::abs (x[i]));
    return m;
}

// An add reaches the processor's device library and the AMP station's device menu, where
// picking it changes what is heard; a removal takes it out again.
TEST_F (DeviceListFixture, AddedAndRemovedPacksReachTheDeviceMenu)
{
    // Uses the running product's real name instead of the test's own, so that the view and the
    // processor work on the same Devices folder.
    const auto name = tw::productName (tw::rigProduct());
    // Written before the processor is made, so "Solo" can be selected at once and is what remains
    // after the later removal.
    tw::test::writePack (devices (name), "Solo", tw::test::linearCapture (1, 0.6f, 32));
    auto p = tw::test::ampOnlyRig (256);
    tw::test::selectPack (*p, "Solo", { true, 30 });
    tw::CapturedBlockPanel panel (*p, p->getCapturedBlock(), "Amp", "preamp", 0, p->getPostEqTap(), p->getPreEqTap());
    panel.setBounds (0, 0, 900, 300);
    const auto input = noise();
    // The first pass is thrown away. The second starts after the device has already run this
    // input, and the later recordings are made the same way, so they can be compared.
    tw::test::play (*p, input);
    const auto heardSolo = tw::test::play (*p, input);

    DeviceListView view (name, Slot::Any);
    view.setSize (400, 200);
    int changes = 0;
    // The owner's part: the processor restores its device first, then the panel refreshes, so that
    // the panel shows the processor's new state.
    view.onDevicesChanged = [&] {
        ++changes;
        p->restorePreampDevice();
        panel.refreshDevice();
    };

    // A QORB capture made from a shared example model.
    const auto bytes = qorbOf (sharedCapture ("linear_direct.nam"));
    const auto file = src.getChildFile ("Qorbed.qorb");
    writeBytes (file, bytes.data(), bytes.size());
    view.importPaths ({ file.getFullPathName() });
    settle();
    EXPECT_EQ (changes, 1);
    // Prints the refusal text if the capture was not accepted; the rest of the test would make no
    // sense then.
    ASSERT_TRUE (view.status.isEmpty()) << view.status;

    MenuCatcher catcher;
    panel.showDeviceMenu();
    const int qorbed = catcher.idOf ("Qorbed");
    // 0 would mean the new capture is missing from the menu, so the test stops before using it as
    // a choice.
    ASSERT_GT (qorbed, 0);
    catcher.callback (qorbed);
    // This is the test library's settle, which takes the processor, not the message loop helper
    // above. Its result is asserted so that the checks below do not run on a device still
    // changing.
    ASSERT_TRUE (tw::test::settle (*p, { true, 30 }));
    EXPECT_EQ (p->getCapturedBlock().selectedName, "Qorbed");
    tw::test::play (*p, input);
    const auto heardQorbed = tw::test::play (*p, input);
    // Two checks are needed: silence would also differ from Solo, so the sound has to be present
    // as well as different.
    EXPECT_GT (peak (heardQorbed), 0.01f);
    EXPECT_GT (tw::test::largestDifference (heardQorbed, heardSolo), 0.01f);

    // Removed: gone from the menu, and the station is back on what is left.
    ASSERT_EQ (view.rows.size(), 2u);
    const int row = view.rows[0]->pack.title == "Qorbed" ? 0 : 1;
    // Calls the removal directly; the click on the cross has its own test above.
    ASSERT_TRUE (view.trashRow (row));
    settle();
    EXPECT_EQ (changes, 2);
    // The catcher still holds the old menu, so a new one has to be opened before looking for the
    // removed name.
    panel.showDeviceMenu();
    EXPECT_EQ (catcher.idOf ("Qorbed"), 0);
    EXPECT_GT (catcher.idOf ("Solo"), 0);
    ASSERT_TRUE (tw::test::settle (*p, { true, 30 }));
    EXPECT_EQ (p->getCapturedBlock().selectedName, "Solo");
    tw::test::play (*p, input);
    // Back on Solo, the same input has to give the recording made at the start, within 0.0001, so
    // nothing of the removed device is still heard.
    EXPECT_LT (tw::test::largestDifference (tw::test::play (*p, input), heardSolo), 1e-4f);
}
} // namespace
