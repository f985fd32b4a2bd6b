/*
 * Runs the device library against real folders, links, pipes, sparse files and zip archives in a
 * temporary directory, then checks its menu grouping on packs made in memory. The fixture points
 * two environment variables at that directory before it asks for the devices folder. A test then
 * writes packs there, calls scan, readPack or readPackFile, and compares titles, slots, sizes or
 * refusal messages. The last flag of scan matters to the counts: when true, packs with the same
 * rig id are merged into one.
 */
#include "QorbBytes.h"
#include "devices/DeviceLibrary.h"

#include "../appkit/ZipImages.h"
#include "CheckoutPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <sys/stat.h>

using tonewell::device::DeviceLibrary;
using Pack = DeviceLibrary::Pack;

namespace
{
// Names both the devices folder and the set list file that writeSetList makes, so the two must use
// this one string.
const char* product = "RigLibTest";

// Builds a description with one capture. The arguments are pasted in without escaping, so a quote
// or backslash in one would break the JSON. The file it names, models/a.nam, is where
// makeFolderPack puts the model.
juce::String rigJson (const juce::String& name, const juce::String& rigId, const juce::String& family = {},
                      const juce::String& slot = "amp", const juce::String& tone = "clean")
{
    return R"({"format":"toneset","name":")" + name + R"(","rig_id":")" + rigId + R"(","family_id":")" + family
           + R"(","chain":[{"kind":"nam","slot":")" + slot + R"(","tone_type":")" + tone
           + R"(","files":[{"file":"models/a.nam"}]}]})";
}

juce::File fixtureModel()
{
    return juce::File (tonewell::test::namFixturesDir()).getChildFile ("models/linear_direct.nam");
}

// A temporary factory root and user data folder for one test.
class DeviceLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // createTempFile only picks an unused name; the directory exists after the next call.
        root = juce::File::createTempFile ("riglib");
        root.createDirectory();
        factory = root.getChildFile ("factory");
        factory.createDirectory();
        // The final 1 overwrites a value left by the test before, whose directory is already gone.
        setenv ("TONEWELL_FACTORY_DIR", factory.getFullPathName().toRawUTF8(), 1);
        setenv ("TONEWELL_APP_SUPPORT", root.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
        // Asked for only after both variables are set; asked earlier, it would be answered under
        // the previous values.
        devices = DeviceLibrary::devicesFolder (product);
    }

    // False means that links are removed but not followed. Some tests link to root itself or to
    // folders above the link, and following those would lead the deletion round in circles.
    void TearDown() override { root.deleteRecursively (false); }

    // Missing parents are created along with the models folder, so a deep path can be passed
    // directly. The JSON is written unchecked, which lets tests make broken packs with the same
    // helper.
    static juce::File makeFolderPack (const juce::File& parent, const juce::String& folder, const juce::String& json)
    {
        const auto pack = parent.getChildFile (folder);
        pack.getChildFile ("models").createDirectory();
        pack.getChildFile ("rig.json").replaceWithText (json);
        fixtureModel().copyFileTo (pack.getChildFile ("models/a.nam"));
        return pack;
    }

    // The model is stored as Models/Clean.nam, with capitals, so that the match of member names
    // can be tested for case. The description still names models/a.nam, and the scan lists the
    // pack all the same.
    static juce::File makeZipPack (const juce::File& parent, const juce::String& fileName, const juce::String& json)
    {
        const auto rig = parent.getChildFile ("rig-src.json");
        rig.replaceWithText (json);
        juce::ZipFile::Builder builder;
        builder.addFile (rig, 9, "rig.json");
        builder.addFile (fixtureModel(), 9, "Models/Clean.nam");
        const auto zip = parent.getChildFile (fileName);
        juce::FileOutputStream out (zip);
        // The builder reads its source files here, not in addFile, so the temporary description
        // may be deleted only after this call.
        builder.writeToStream (out, nullptr);
        out.flush();
        rig.deleteFile();
        return zip;
    }

    // One pack name per line; the file is named after the product and sits in the factory's sets
    // folder.
    void writeSetList (const juce::String& text) const
    {
        factory.getChildFile ("sets").createDirectory();
        factory.getChildFile ("sets").getChildFile (juce::String (product) + ".txt").replaceWithText (text);
    }

    juce::File root, factory, devices;
};

TEST_F (DeviceLibraryTest, FolderPackMembersStayInsideThePack)
{
    const auto folder = makeFolderPack (devices, "Brit", rigJson ("Brit", "b1"));
    root.getChildFile ("secret.txt").replaceWithText ("outside");
    Pack pack;
    pack.path = folder;

    // A member that is really there is read in full, which shows that the empty results below come
    // from the names and not from a pack that cannot be read.
    EXPECT_EQ (DeviceLibrary::readPackFile (pack, "models/a.nam").getSize(), (size_t) fixtureModel().getSize());
    // The names cover an empty one, climbing directly and through a real subfolder, a bare parent,
    // an absolute path, backslashes as separators, and a file that does not exist. Each gives an
    // empty block, not an error.
    for (const auto* name : { "", "../secret.txt", "models/../../secret.txt", "..", "/etc/passwd", "models\\..\\..\\secret.txt", "missing.nam" })
        EXPECT_EQ (DeviceLibrary::readPackFile (pack, name).getSize(), 0u) << name;

    // For a loose capture the path is the file itself and the member name is ignored: asking for
    // rig.json returns the model.
    pack.path = folder.getChildFile ("models/a.nam");
    pack.isLoose = true;
    EXPECT_EQ (DeviceLibrary::readPackFile (pack, "rig.json").getSize(), (size_t) fixtureModel().getSize());
}

// A stream of zeros that never exists in memory: the body of a zip bomb.
class ZeroStream : public juce::InputStream
{
public:
    explicit ZeroStream (juce::int64 sizeToUse) : size (sizeToUse) {}
    juce::int64 getTotalLength() override { return size; }
    bool isExhausted() override { return position >= size; }
    int read (void* dest, int bytes) override
    {
        // Gives what is left when less than a full block remains: with size 10 and position 8, a
        // request for 4 bytes returns 2. The minimum is taken in 64 bits, so the result fits an
        // int before the cast.
        const auto n = static_cast<int> (std::min<juce::int64> (bytes, size - position));
        // Since setPosition takes any value, the position can lie past the end and make n
        // negative; clamping to 0 keeps memset from getting a huge unsigned length.
        std::memset (dest, 0, static_cast<size_t> (std::max (n, 0)));
        position += std::max (n, 0);
        return std::max (n, 0);
    }
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64 p) override
    {
        position = p;
        return true;
    }

private:
    juce::int64 size;
    juce::int64 position = 0;
};

// One megabyte above the 256 MB limit that the refusal message names: 269,484,032 bytes, which
// still fits the int arithmetic used here.
constexpr juce::int64 oversize = 257 * 1024 * 1024;

TEST_F (DeviceLibraryTest, LinksOutOfAFolderPackAreNotFollowed)
{
    // Three links are made: a file link that leaves the pack, a folder link to the directory above
    // Devices, and a link whose target stays inside.
    const auto folder = makeFolderPack (devices, "Brit", rigJson ("Brit", "b1"));
    const auto secret = root.getChildFile ("secret.nam");
    fixtureModel().copyFileTo (secret);
    ASSERT_TRUE (secret.createSymbolicLink (folder.getChildFile ("models/out.nam"), true));
    ASSERT_TRUE (root.createSymbolicLink (folder.getChildFile ("up"), true));
    ASSERT_TRUE (folder.getChildFile ("models/a.nam").createSymbolicLink (folder.getChildFile ("inside.nam"), true));
    Pack pack;
    pack.path = folder;

    EXPECT_EQ (DeviceLibrary::readPackFile (pack, "models/out.nam").getSize(), 0u);
    // Here the last part of the path is an ordinary file and only the folder before it is a link,
    // so a check of the final name alone would let it through.
    EXPECT_EQ (DeviceLibrary::readPackFile (pack, "up/secret.nam").getSize(), 0u);
    // What counts is where a link leads, not that it is a link: this one resolves inside the pack
    // and is read.
    EXPECT_EQ (DeviceLibrary::readPackFile (pack, "inside.nam").getSize(), (size_t) fixtureModel().getSize());
}

TEST_F (DeviceLibraryTest, OversizedAndEndlessMembersAreRefusedUnread)
{
    // A sparse file: large on paper, nothing on disk.
    const auto folder = makeFolderPack (devices, "Huge", rigJson ("Huge", "h1"));
    for (const auto& file : { folder.getChildFile ("models/huge.nam"), devices.getChildFile ("Huge.nam") })
    {
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        // Seeking past the end and writing one byte gives a file of oversize + 1 bytes without
        // storing the gap.
        ASSERT_TRUE (out.setPosition (oversize));
        out.writeByte (1);
    }
    // A pipe under a capture's name would block a reader for ever.
    ASSERT_EQ (mkfifo (folder.getChildFile ("models/pipe.nam").getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_EQ (mkfifo (devices.getChildFile ("Pipe.nam").getFullPathName().toRawUTF8(), 0600), 0);
    Pack pack;
    pack.path = folder;
    EXPECT_EQ (DeviceLibrary::readPackFile (pack, "models/huge.nam").getSize(), 0u);
    // A reader that opened the pipe would hang the test here rather than fail it.
    EXPECT_EQ (DeviceLibrary::readPackFile (pack, "models/pipe.nam").getSize(), 0u);

    // The scan still lists the loose file (the user may replace it) but never loads it.
    const auto packs = DeviceLibrary::scan (product, DeviceLibrary::Slot::Any, true);
    for (const auto& found : packs)
        if (found.isLoose)
        {
            EXPECT_EQ (DeviceLibrary::readPackFile (found, {}).getSize(), 0u);
        }

    // A zip member that inflates past the limit.
    const auto rig = root.getChildFile ("rig.json");
    rig.replaceWithText (rigJson ("Bomb", "z9"));
    juce::ZipFile::Builder builder;
    builder.addFile (rig, 9, "rig.json");
    // The builder takes ownership of the stream and deletes it, hence the bare new.
    builder.addEntry (new ZeroStream (oversize), 1, "models/a.nam", juce::Time::getCurrentTime());
    const auto zip = devices.getChildFile ("Bomb.toneset.zip");
    {
        // The inner scope closes the file, so its size is final when it is measured below.
        juce::FileOutputStream out (zip);
        ASSERT_TRUE (builder.writeToStream (out, nullptr));
    }
    // Shows that the archive itself is small, under 2.57 MB, so the refusal below must come from
    // the inflated size and not from the size of the zip.
    EXPECT_LT (zip.getSize(), oversize / 100);
    Pack bomb;
    bomb.path = zip;
    bomb.isZip = true;
    // The limit applies to each member: the small description in the same archive can still be
    // read.
    EXPECT_GT (DeviceLibrary::readPackFile (bomb, "rig.json").getSize(), 0u);
    EXPECT_EQ (DeviceLibrary::readPackFile (bomb, "models/a.nam").getSize(), 0u);
}

TEST_F (DeviceLibraryTest, ZipPackIsReadByExactMemberName)
{
    // The suffix is in capitals and the name has an extra dot, to show that the ending is
    // recognised in any case.
    const auto zip = makeZipPack (devices, "Lead.Channel.TONESET.ZIP", rigJson ("Lead Name", "z1"));
    Pack pack;
    pack.path = zip;
    pack.isZip = true;
    EXPECT_GT (DeviceLibrary::readPackFile (pack, "Models/Clean.nam").getSize(), 0u);
    // Only the case differs from the stored name. There is no fallback to a near match, so the
    // result is empty.
    EXPECT_EQ (DeviceLibrary::readPackFile (pack, "models/clean.nam").getSize(), 0u);

    const auto packs = DeviceLibrary::scan (product, DeviceLibrary::Slot::Any, true);
    ASSERT_EQ (packs.size(), 1);
    EXPECT_TRUE (packs[0].isZip);
    // The title comes from the file name and the name from the description inside; the two are
    // kept apart.
    EXPECT_EQ (packs[0].title, "Lead");
    EXPECT_EQ (packs[0].name, "Lead Name");
    EXPECT_EQ (packs[0].slot, DeviceLibrary::Slot::Amp);
}

TEST_F (DeviceLibraryTest, ScanSkipsBadPacksAndFindsTheRest)
{
    // The spaces around the id and the mixed case of the tone are deliberate: the checks below
    // expect "g1" and level 3.
    makeFolderPack (devices, "Good", rigJson (" Good Amp ", " g1 ", "fam", "pedal", "High-Gain"));
    makeFolderPack (devices, "Bad", R"({"format":"TONESET","chain":[{}]})");
    makeFolderPack (devices.getChildFile ("Bad"), "Inner", rigJson ("Inner", "i1")); // never looked at
    // Neither this pack, the cab nor Bad may appear in the result, and none of them may stop the
    // scan from reaching the others.
    makeFolderPack (devices, "Broken", "{ not json");
    makeFolderPack (devices, "Cab", rigJson ("Cab", "c1", {}, "cab"));
    // A folder name that starts with a dot leaves no usable title, so the name in the description
    // is shown instead.
    makeFolderPack (devices, ".Hidden", rigJson ("From Name", "h1"));
    // A directory called rig.json does not make its parent a pack, so the walk goes on into
    // NotAPack and finds Nested.
    devices.getChildFile ("NotAPack/rig.json").createDirectory();
    makeFolderPack (devices.getChildFile ("NotAPack"), "Nested", rigJson ("Nested", "n1"));
    fixtureModel().copyFileTo (devices.getChildFile ("Loose.NAM"));

    const auto packs = DeviceLibrary::scan (product, DeviceLibrary::Slot::Any, true);
    juce::StringArray titles;
    for (const auto& pack : packs)
        titles.add (pack.title);
    // Sorted so that the check does not depend on the order in which the scan lists packs.
    titles.sort (false);
    EXPECT_EQ (titles.joinIntoString ("|"), "From Name|Good|Loose|Nested");

    for (const auto& pack : packs)
    {
        if (pack.title == "Good")
        {
            EXPECT_EQ (pack.rigId, "g1");
            EXPECT_EQ (pack.toneLevel, 3);
            EXPECT_EQ (pack.slot, DeviceLibrary::Slot::Pedal);
            EXPECT_GT (pack.modified, 0);
        }
        else if (pack.title == "Loose")
        {
            EXPECT_TRUE (pack.isLoose);
            // A loose capture without metadata states no slot, so it gets Any, which passes every
            // slot filter.
            EXPECT_EQ (pack.slot, DeviceLibrary::Slot::Any);
            ASSERT_EQ (pack.rigFile.chain.size(), 1u);
            EXPECT_EQ (pack.rigFile.chain[0].captures.captures[0].file, "Loose.NAM");
        }
        else if (pack.title == "Nested")
        {
            EXPECT_EQ (pack.folderPath.joinIntoString ("/"), "NotAPack");
        }
    }

    // The three are From Name and Nested, which are amps by default, and Loose, whose slot is Any.
    EXPECT_EQ (DeviceLibrary::scan (product, DeviceLibrary::Slot::Amp, true).size(), 3) << "the pedal is filtered out";
}

TEST_F (DeviceLibraryTest, FactoryPacksNeedTheSetListAndWinMerges)
{
    makeFolderPack (factory, "Brit", rigJson ("Brit", "same"));
    makeFolderPack (factory, "Other", rigJson ("Other", "o1"));
    makeFolderPack (devices, "MyBrit", rigJson ("MyBrit", "same"));

    // Only the user's MyBrit is found: without a list no factory pack is shown, though two are on
    // disk.
    EXPECT_EQ (DeviceLibrary::scan (product, DeviceLibrary::Slot::Any, true).size(), 1) << "no set list";

    // Comment lines are skipped and spaces trimmed, but case counts: "other" does not admit the
    // pack Other. With Brit and MyBrit sharing an id, the merge leaves one entry.
    writeSetList ("# comment\n  Brit  \nother\n");
    const auto merged = DeviceLibrary::scan (product, DeviceLibrary::Slot::Any, true);
    ASSERT_EQ (merged.size(), 1);
    EXPECT_TRUE (merged[0].isFactory);
    EXPECT_EQ (merged[0].title, "Brit");
    // Without merging, the factory pack and the user's pack with the same id are both listed.
    EXPECT_EQ (DeviceLibrary::scan (product, DeviceLibrary::Slot::Any, false).size(), 2);
}

TEST_F (DeviceLibraryTest, DepthLimitAndLinkLoopsEndTheWalk)
{
    // Builds a chain d1/d2/.../d9 in which each level holds one pack, so the number of packs found
    // tells how deep the walk went.
    auto deep = devices;
    for (int level = 1; level <= 9; ++level)
    {
        deep = deep.getChildFile ("d" + juce::String (level));
        makeFolderPack (deep, "P" + juce::String (level), rigJson ("P" + juce::String (level), "p" + juce::String (level)));
    }
    // Links back to the Devices folder and to a parent, at two levels.
    ASSERT_TRUE (devices.createSymbolicLink (devices.getChildFile ("d1/loop"), true));
    ASSERT_TRUE (devices.getChildFile ("d1").createSymbolicLink (devices.getChildFile ("d1/d2/up"), true));

    const auto packs = DeviceLibrary::scan (product, DeviceLibrary::Slot::Any, false);
    juce::StringArray titles;
    for (const auto& pack : packs)
        titles.add (pack.title);
    // P1 to P8 and nothing more. Merging is off, so a pack reached a second time through a link
    // would raise this count.
    EXPECT_EQ (packs.size(), 8) << titles.joinIntoString (",");
    EXPECT_TRUE (titles.contains ("P8"));
    EXPECT_FALSE (titles.contains ("P9"));
}

// "folder/path:title" of every pack, sorted and joined by "|".
juce::String titlesAndFolders (const juce::Array<Pack>& packs)
{
    // A pack at the top level has an empty folder path, so its entry starts with the colon.
    juce::StringArray found;
    for (const auto& pack : packs)
        found.add (pack.folderPath.joinIntoString ("/") + ":" + pack.title);
    found.sort (false);
    return found.joinIntoString ("|");
}

TEST_F (DeviceLibraryTest, LinkedFoldersAreWalkedOnceEachAtTheirOwnPlace)
{
    // Three folders that each link to the other two, and a link to a folder outside with
    // links back: every folder holds one pack, and each pack is listed once.
    const juce::StringArray names { "A", "B", "C" };
    for (const auto& name : names)
        makeFolderPack (devices.getChildFile (name), "P" + name, rigJson ("P" + name, "p" + name));
    // Makes six links, such as A/toB and B/toA, so that each folder can be reached from both of
    // the others.
    for (const auto& from : names)
        for (const auto& to : names)
            if (from != to)
            {
                ASSERT_TRUE (devices.getChildFile (to).createSymbolicLink (devices.getChildFile (from + "/to" + to), true));
            }
    const auto outside = root.getChildFile ("outside");
    makeFolderPack (outside, "PO", rigJson ("PO", "po"));
    ASSERT_TRUE (outside.createSymbolicLink (devices.getChildFile ("Ext"), true));
    // Leads from the outside folder back to Devices, and the link after it leads from that folder
    // to itself; either would repeat packs if walked again.
    ASSERT_TRUE (devices.createSymbolicLink (outside.getChildFile ("back"), true));
    ASSERT_TRUE (outside.createSymbolicLink (outside.getChildFile ("self"), true));
    // A link to a folder that holds Devices leads around and back in: not followed.
    makeFolderPack (root, "PR", rigJson ("PR", "pr"));
    // The target is root, which holds both Devices and the pack PR. PR must be missing from the
    // result, which shows that the link was not entered at all.
    ASSERT_TRUE (root.createSymbolicLink (devices.getChildFile ("A/Above"), true));

    const auto packs = DeviceLibrary::scan (product, DeviceLibrary::Slot::Any, false);
    // Each pack is listed under its real folder, B and not A/toB, while the outside pack appears
    // under the name of its link, Ext.
    EXPECT_EQ (titlesAndFolders (packs), "A:PA|B:PB|C:PC|Ext:PO");
}

TEST_F (DeviceLibraryTest, PipesAreNeverListedOrOpened)
{
    // Opening a pipe waits for a writer: a pipe named like a capture or a pack would stall
    // the scan for ever.
    for (const auto* name : { "Pipe.nam", "Pipe.QORB", "Pipe.toneset.zip" })
        ASSERT_EQ (mkfifo (devices.getChildFile (name).getFullPathName().toRawUTF8(), 0600), 0) << name;
    // A playable capture beside the pipes shows that the scan gets past them and still lists what
    // it can.
    fixtureModel().copyFileTo (devices.getChildFile ("Real.nam"));

    const auto packs = DeviceLibrary::scan (product, DeviceLibrary::Slot::Any, false);
    EXPECT_EQ (titlesAndFolders (packs), ":Real");
}

// A capture's metadata is read from the start of the file, wherever the JSON puts it; a file
// is listed only when it plays.
TEST_F (DeviceLibraryTest, LooseCapturesAreListedWithTheirMetadata)
{
    // A plain Linear model whose text is `head` + its weights + `tail`.
    const auto model = [] (const std::string& head, int taps, const std::string& tail) {
        // The first weight is 0.5 and the rest are 0, so any number of taps gives a playable
        // model, and taps sets the length of the text.
        std::string weights = "0.5";
        for (int i = 1; i < taps; ++i)
            weights += ",0";
        // The head must end with a comma and the tail must start with one; this way either can be
        // empty and the text stays valid JSON.
        return R"({"version":"0.5.4","architecture":"Linear","sample_rate":48000,)" + head + R"("config":{"receptive_field":)"
               + std::to_string (taps) + R"(,"bias":false},"weights":[)" + weights + "]" + tail + "}";
    };
    struct Case
    {
        const char* file;
        std::string text;
        const char* title;
    };
    // The first case puts escaped quotes and unclosed brackets inside a string, which would
    // mislead a search that only counts brackets. The second has a deeper metadata object that
    // must not replace the outer one. In the third, 40000 taps put about 80,000 characters of
    // weights before the metadata.
    const Case cases[] = {
        { "quoted.nam", model (R"("metadata" : {"gear_model":"Say \"hi\" {[", "alias":1},)", 2, ""), "Say \"hi\" {[" },
        { "nested.nam", model (R"("metadata":{"gear_model":"Outer","tone_type":"crunch"},)", 2, R"(,"extra":{"metadata":{"gear_model":"Inner"}})"),
          "Outer" },
        // Past the part of the file read for the list: named after the file.
        { "late.nam", model ("", 40000, R"(,"metadata":{"gear_model":"Late"})"), "late" },
    };
    for (const auto& c : cases)
        devices.getChildFile (c.file).replaceWithText (juce::String::fromUTF8 (c.text.c_str()));
    devices_test::QorbSpec spec;
    spec.metadata = R"({"gear_model":"Packed","slot":"pedal"})";
    spec.config = R"({"version":"0.5.4","architecture":"Linear","sample_rate":48000,"config":{"receptive_field":2,"bias":false},"weights":0})";
    // Two values, to agree with the receptive field of 2 in the config above.
    spec.tensors = { { 0.5f, 0.0f } };
    const auto qorb = devices_test::buildQorb (spec);
    devices.getChildFile ("packed.qorb").replaceWithData (qorb.data(), qorb.size());

    juce::Array<DeviceLibrary::Refusal> refused;
    juce::StringArray titles;
    for (const auto& pack : DeviceLibrary::scan (product, DeviceLibrary::Slot::Any, false, &refused))
    {
        titles.add (pack.title);
        if (pack.title == "Outer")
        {
            // The tone type "crunch" maps to level 2.
            EXPECT_EQ (pack.toneLevel, 2);
        }
        if (pack.title == "Packed")
        {
            EXPECT_EQ (pack.slot, DeviceLibrary::Slot::Pedal);
        }
        if (pack.title == cases[0].title)
        {
            // The alias in the first case is the number 1, not a string; it is still taken as the
            // name, in text form.
            EXPECT_EQ (pack.name, "1");
        }
    }
    EXPECT_TRUE (refused.isEmpty()) << refused[0].message;
    for (const auto& c : cases)
        EXPECT_TRUE (titles.contains (c.title)) << c.file << ": " << titles.joinIntoString ("|");
    EXPECT_TRUE (titles.contains ("Packed")) << titles.joinIntoString ("|");
}

// What a user may leave in the Devices folder that would not play: never listed, and each
// named with the reason at the scan (the device menu shows it), not when audio runs.
TEST_F (DeviceLibraryTest, CaptureFilesThatWouldNotPlayAreLeftOutWithTheReason)
{
    const auto good = fixtureModel();
    good.copyFileTo (devices.getChildFile ("good.nam"));
    juce::MemoryBlock goodBytes;
    ASSERT_TRUE (good.loadFileAsData (goodBytes));

    juce::MemoryBlock noise (2000);
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    juce::Random (49).fillBitsRandomly (noise.getData(), noise.getSize());
    struct Case
    {
        const char* file;
        juce::MemoryBlock bytes;
        const char* reason;
    };
    // The cases differ in how far a reader gets: random bytes, a real model cut in half, no bytes
    // at all, noise under the other extension, and valid JSON that is an array and not a model.
    const Case cases[] = {
        { "broken.nam", noise, "it is damaged or not a capture" },
        { "cut short.nam", juce::MemoryBlock (goodBytes.getData(), goodBytes.getSize() / 2), "it is damaged or not a capture" },
        { "empty.nam", {}, "it is empty or cannot be read" },
        { "noise.qorb", noise, "it is damaged or not a capture" },
        { "text.nam", juce::MemoryBlock ("[1, 2, 3]", 9), "it is damaged or not a capture" },
    };
    // (JUCE removes a file replaced by no bytes: an empty one is made.)
    for (const auto& c : cases)
        ASSERT_TRUE (c.bytes.isEmpty() ? devices.getChildFile (c.file).create().wasOk()
                                       : devices.getChildFile (c.file).replaceWithData (c.bytes.getData(), c.bytes.getSize()));
    {
        // Larger than any capture: refused unread (the file is sparse).
        juce::FileOutputStream out (devices.getChildFile ("huge.nam"));
        ASSERT_TRUE (out.setPosition (oversize));
        out.writeByte (0);
    }

    juce::Array<DeviceLibrary::Refusal> refused;
    const auto packs = DeviceLibrary::scan (product, DeviceLibrary::Slot::Any, false, &refused);
    ASSERT_EQ (packs.size(), 1);
    EXPECT_EQ (packs[0].path, devices.getChildFile ("good.nam"));
    // Keyed by file name because the order of the refusals is not part of the test. Looking up an
    // absent key adds an empty entry, so the size must be checked before the lookups.
    std::map<juce::String, juce::String> messages;
    for (const auto& refusal : refused)
        messages[refusal.path.getFileName()] = refusal.message;
    // One refusal for each case and one for huge.nam.
    EXPECT_EQ (messages.size(), std::size (cases) + 1u);
    for (const auto& c : cases)
    {
        // The scan wraps the bare reason in a sentence with the file name, while readPack below
        // returns the reason alone.
        EXPECT_EQ (messages[c.file], "\"" + juce::String (c.file) + "\" was left out: " + c.reason + ".");
        // Read alone (as the device list's import does), the file is refused for the same reason.
        Pack pack;
        juce::String reason;
        EXPECT_FALSE (DeviceLibrary::readPack (devices.getChildFile (c.file), pack, reason)) << c.file;
        EXPECT_EQ (reason, c.reason);
    }
    EXPECT_EQ (messages["huge.nam"], "\"huge.nam\" was left out: it is larger than 256 MB.");

    // Mended, a file is listed at the next scan.
    ASSERT_TRUE (good.copyFileTo (devices.getChildFile ("broken.nam")));
    // Emptied so that the last check counts the refusals of the second scan only.
    refused.clearQuick();
    EXPECT_EQ (DeviceLibrary::scan (product, DeviceLibrary::Slot::Any, false, &refused).size(), 2);
    // The mended broken.nam drops out and huge.nam remains: six refusals less one is five, which
    // happens to equal the number of cases.
    EXPECT_EQ (refused.size(), (int) std::size (cases));
}

TEST_F (DeviceLibraryTest, RefusedPacksAreNamedWithTheReason)
{
    makeFolderPack (devices, "Good", rigJson ("Good", "g1"));
    // 1100 KB of padding, just over the 1 MB limit for a description.
    const juce::String padding = juce::String::repeatedString ("x", 1100 * 1024);
    struct Case
    {
        const char* folder;
        juce::String json;
        const char* message;
    };
    // In the first case the padding goes into an extra field before the chain, so the JSON stays
    // valid and its size is the only reason to refuse it. The others each fail a different check:
    // syntax, format, schema, a missing chain, an empty chain and an empty file.
    const Case cases[] = {
        { "Big", rigJson ("Big", "b1").replace (R"("chain")", R"("modeled_by":")" + padding + R"(","chain")"),
          "its rig.json is larger than 1 MB" },
        { "Broken", "{ not json", "its rig.json is not valid JSON" },
        { "Foreign", R"({"format":"other","chain":[]})", "its rig.json is not a rig description" },
        { "Future", R"({"format":"toneset","schema":6,"chain":[]})", "its rig.json needs a newer version of this program" },
        { "Chainless", R"({"format":"toneset","name":"x"})", "its rig.json has no device chain" },
        { "Bare", R"({"format":"toneset","chain":[]})", "its rig.json lists no devices" },
        { "Blank", "", "its rig.json is empty" },
    };
    for (const auto& c : cases)
        makeFolderPack (devices, c.folder, c.json);
    // This pack sits one folder down, to show that refusals are also reported from below the top
    // level.
    devices.getChildFile ("Sub/Piped").createDirectory();
    ASSERT_EQ (mkfifo (devices.getChildFile ("Sub/Piped/rig.json").getFullPathName().toRawUTF8(), 0600), 0);

    juce::ZipFile::Builder builder;
    // Two megabytes of zeros deflate to a few kilobytes, so the limit has to be applied to the
    // inflated description.
    builder.addEntry (new ZeroStream (2 * 1024 * 1024), 9, "rig.json", juce::Time::getCurrentTime());
    {
        juce::FileOutputStream out (devices.getChildFile ("Zeros.toneset.zip"));
        ASSERT_TRUE (builder.writeToStream (out, nullptr));
    }
    devices.getChildFile ("Text.toneset.zip").replaceWithText ("not an archive");
    // Tables of contents JUCE's reader would trust too far: one that starts at byte 0 of a
    // large file (it would be read whole), and a member name that is no text.
    const std::string rigText = R"({"format":"toneset","chain":[]})";
    auto atZero = zipimages::build ({ { "rig.json", rigText } }, 0);
    // A const reference gives both pairs in the loop below the same pointer type, as badName is
    // const already. It refers to the same string, so it also sees the zeros inserted next.
    const auto& atZeroBytes = atZero.bytes;
    // Puts 8,388,608 zero bytes in front, which makes the file large while its table of contents
    // is still stated to start at byte 0.
    atZero.bytes.insert (0, std::string (8u << 20, '\0'));
    // The byte C3 opens a two-byte UTF-8 character, but a full stop follows it, so the name is not
    // valid UTF-8.
    const auto badName = zipimages::build ({ { "rig.json", rigText }, { std::string ("photo\xc3.png"), "x" } });
    for (const auto& [name, bytes] : { std::pair { "AtZero.toneset.zip", &atZeroBytes }, std::pair { "BadName.toneset.zip", &badName.bytes } })
        ASSERT_TRUE (devices.getChildFile (name).replaceWithData (bytes->data(), bytes->size()));

    juce::Array<DeviceLibrary::Refusal> refused;
    const auto packs = DeviceLibrary::scan (product, DeviceLibrary::Slot::Any, true, &refused);
    EXPECT_EQ (titlesAndFolders (packs), ":Good");

    // Keyed by the path below Devices, which keeps the nested pack Sub/Piped distinct from one at
    // the top.
    std::map<juce::String, juce::String> messages;
    for (const auto& refusal : refused)
        messages[refusal.path.getRelativePathFrom (devices)] = refusal.message;
    // The five extra refusals are the piped pack and four archives: Zeros, Text, AtZero and
    // BadName.
    EXPECT_EQ (messages.size(), std::size (cases) + 5u);
    for (const auto& c : cases)
        EXPECT_EQ (messages[c.folder], "\"" + juce::String (c.folder) + "\" was left out: " + c.message + ".");
    // The message quotes only the pack's own folder name, although the refusal carries its whole
    // path.
    EXPECT_EQ (messages["Sub/Piped"], "\"Piped\" was left out: its rig.json is not a plain file.");
    EXPECT_EQ (messages["Zeros.toneset.zip"], "\"Zeros.toneset.zip\" was left out: its rig.json is larger than 1 MB.");
    for (const char* zip : { "Text.toneset.zip", "AtZero.toneset.zip", "BadName.toneset.zip" })
        EXPECT_EQ (messages[zip], "\"" + juce::String (zip) + "\" was left out: it is not a zip archive this program can open.");
}

//==============================================================================
Pack treePack (const juce::String& title, const juce::String& name, const juce::String& family, int tone = 0,
               bool factory = false, const juce::StringArray& folders = {})
{
    // Sets only what the menu tests vary; no file is needed, since the grouping gets its packs as
    // an array.
    Pack pack;
    pack.title = title;
    pack.name = name;
    pack.familyId = family;
    pack.toneLevel = tone;
    pack.isFactory = factory;
    pack.folderPath = folders;
    return pack;
}

TEST (DeviceMenuTree, GroupsFamiliesAndOrdersTheMenu)
{
    // Added out of menu order on purpose. The number after each line is its array index, which is
    // what the tree stores in place of the pack.
    juce::Array<Pack> packs;
    packs.add (treePack ("Brit 800 Lead", "", "brit", 2));        // 0
    packs.add (treePack ("Brit 800 Clean", "", "brit", 0));       // 1
    packs.add (treePack ("Amp 10", "", ""));                      // 2
    packs.add (treePack ("  Amp   2 ", "", ""));                  // 3
    packs.add (treePack ("Alpha", "Lead", "mix"));                // 4
    packs.add (treePack ("Beta", "lead", "mix"));                 // 5
    packs.add (treePack ("Chan A", "Clean Channel", "ch", 0, true)); // 6
    packs.add (treePack ("Chan B", "Lead Channel", "ch", 1, true));  // 7
    packs.add (treePack ("Inner", "", "brit", 0, false, { "a", "b" })); // 8
    packs.add (treePack ("Outer", "", "brit", 0, false, { "a" }));      // 9

    const auto tree = DeviceLibrary::buildFolders (packs);

    ASSERT_EQ (tree.factory.size(), 1u);
    EXPECT_EQ (tree.factory[0].name, "Chan");
    // The shared word of both titles, Chan, names the family, and since the packs' own names
    // differ, those serve as labels.
    EXPECT_EQ (tree.factory[0].labels.joinIntoString ("|"), "Clean Channel|Lead Channel");

    ASSERT_EQ (tree.user.size(), 4u);
    // Runs of spaces shrink to one, and numbers sort by value, so Amp 2 comes before Amp 10.
    EXPECT_EQ (tree.user[0].name, "Amp 2");
    EXPECT_EQ (tree.user[1].name, "Amp 10");
    EXPECT_EQ (tree.user[2].name, "Brit 800");
    // With no names given, the labels are what remains of the titles after the common words "Brit
    // 800".
    EXPECT_EQ (tree.user[2].labels.joinIntoString ("|"), "Clean|Lead");
    // Clean has tone level 0 and Lead has 2, so index 1 comes before index 0.
    EXPECT_EQ (tree.user[2].packs, juce::Array<int> ({ 1, 0 }));
    EXPECT_EQ (tree.user[3].name, "mix") << "no common word: the family id";
    EXPECT_EQ (tree.user[3].labels.joinIntoString ("|"), "Alpha|Beta") << "names equal ignoring case";

    // Inner and Outer carry the family id "brit" too, but packs in folders stay there and do not
    // join the Brit 800 group.
    ASSERT_EQ (tree.folders.size(), 1u);
    EXPECT_EQ (tree.folders[0].name, "a");
    ASSERT_EQ (tree.folders[0].entries.size(), 1u);
    ASSERT_EQ (tree.folders[0].children.size(), 1u);
    EXPECT_EQ (tree.folders[0].children[0].name, "b");

    // Factory packs come first, then the user's groups, then folders, where a folder's own packs
    // (9) precede those of its children (8). All ten indices appear once, so no pack is lost or
    // shown twice.
    EXPECT_EQ (DeviceLibrary::Folder::collectIndices (tree), juce::Array<int> ({ 6, 7, 3, 2, 1, 0, 4, 5, 9, 8 }));
}
} // namespace
