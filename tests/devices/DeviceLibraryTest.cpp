#include "devices/DeviceLibrary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

using tonewell::device::DeviceLibrary;
using Pack = DeviceLibrary::Pack;

namespace
{
const char* product = "RigLibTest";

juce::String rigJson (const juce::String& name, const juce::String& rigId, const juce::String& family = {},
                      const juce::String& slot = "amp", const juce::String& tone = "clean")
{
    return R"({"format":"toneset","name":")" + name + R"(","rig_id":")" + rigId + R"(","family_id":")" + family
           + R"(","chain":[{"kind":"nam","slot":")" + slot + R"(","tone_type":")" + tone
           + R"(","files":[{"file":"models/a.nam"}]}]})";
}

juce::File fixtureModel()
{
    return juce::File (TONEWELL_NAM_FIXTURES).getChildFile ("models/linear_direct.nam");
}

// A temporary factory root and user data folder for one test.
class DeviceLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = juce::File::createTempFile ("riglib");
        root.createDirectory();
        factory = root.getChildFile ("factory");
        factory.createDirectory();
        setenv ("TONEWELL_FACTORY_DIR", factory.getFullPathName().toRawUTF8(), 1);
        setenv ("TONEWELL_APP_SUPPORT", root.getChildFile ("data").getFullPathName().toRawUTF8(), 1);
        devices = DeviceLibrary::devicesFolder (product);
    }

    void TearDown() override { root.deleteRecursively (false); }

    static juce::File makeFolderPack (const juce::File& parent, const juce::String& folder, const juce::String& json)
    {
        const auto pack = parent.getChildFile (folder);
        pack.getChildFile ("models").createDirectory();
        pack.getChildFile ("rig.json").replaceWithText (json);
        fixtureModel().copyFileTo (pack.getChildFile ("models/a.nam"));
        return pack;
    }

    static juce::File makeZipPack (const juce::File& parent, const juce::String& fileName, const juce::String& json)
    {
        const auto rig = parent.getChildFile ("rig-src.json");
        rig.replaceWithText (json);
        juce::ZipFile::Builder builder;
        builder.addFile (rig, 9, "rig.json");
        builder.addFile (fixtureModel(), 9, "Models/Clean.nam");
        const auto zip = parent.getChildFile (fileName);
        juce::FileOutputStream out (zip);
        builder.writeToStream (out, nullptr);
        out.flush();
        rig.deleteFile();
        return zip;
    }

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

    EXPECT_EQ (DeviceLibrary::readPackFile (pack, "models/a.nam").getSize(), (size_t) fixtureModel().getSize());
    for (const auto* name : { "", "../secret.txt", "models/../../secret.txt", "..", "/etc/passwd", "models\\..\\..\\secret.txt", "missing.nam" })
        EXPECT_EQ (DeviceLibrary::readPackFile (pack, name).getSize(), 0u) << name;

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
        const auto n = static_cast<int> (std::min<juce::int64> (bytes, size - position));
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

constexpr juce::int64 oversize = 257 * 1024 * 1024;

TEST_F (DeviceLibraryTest, LinksOutOfAFolderPackAreNotFollowed)
{
    const auto folder = makeFolderPack (devices, "Brit", rigJson ("Brit", "b1"));
    const auto secret = root.getChildFile ("secret.nam");
    fixtureModel().copyFileTo (secret);
    ASSERT_TRUE (secret.createSymbolicLink (folder.getChildFile ("models/out.nam"), true));
    ASSERT_TRUE (root.createSymbolicLink (folder.getChildFile ("up"), true));
    ASSERT_TRUE (folder.getChildFile ("models/a.nam").createSymbolicLink (folder.getChildFile ("inside.nam"), true));
    Pack pack;
    pack.path = folder;

    EXPECT_EQ (DeviceLibrary::readPackFile (pack, "models/out.nam").getSize(), 0u);
    EXPECT_EQ (DeviceLibrary::readPackFile (pack, "up/secret.nam").getSize(), 0u);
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
        ASSERT_TRUE (out.setPosition (oversize));
        out.writeByte (1);
    }
    // A pipe under a capture's name would block a reader for ever.
    ASSERT_EQ (mkfifo (folder.getChildFile ("models/pipe.nam").getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_EQ (mkfifo (devices.getChildFile ("Pipe.nam").getFullPathName().toRawUTF8(), 0600), 0);
    Pack pack;
    pack.path = folder;
    EXPECT_EQ (DeviceLibrary::readPackFile (pack, "models/huge.nam").getSize(), 0u);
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
    builder.addEntry (new ZeroStream (oversize), 1, "models/a.nam", juce::Time::getCurrentTime());
    const auto zip = devices.getChildFile ("Bomb.toneset.zip");
    {
        juce::FileOutputStream out (zip);
        ASSERT_TRUE (builder.writeToStream (out, nullptr));
    }
    EXPECT_LT (zip.getSize(), oversize / 100);
    Pack bomb;
    bomb.path = zip;
    bomb.isZip = true;
    EXPECT_GT (DeviceLibrary::readPackFile (bomb, "rig.json").getSize(), 0u);
    EXPECT_EQ (DeviceLibrary::readPackFile (bomb, "models/a.nam").getSize(), 0u);
}

TEST_F (DeviceLibraryTest, ZipPackIsReadByExactMemberName)
{
    const auto zip = makeZipPack (devices, "Lead.Channel.TONESET.ZIP", rigJson ("Lead Name", "z1"));
    Pack pack;
    pack.path = zip;
    pack.isZip = true;
    EXPECT_GT (DeviceLibrary::readPackFile (pack, "Models/Clean.nam").getSize(), 0u);
    EXPECT_EQ (DeviceLibrary::readPackFile (pack, "models/clean.nam").getSize(), 0u);

    const auto packs = DeviceLibrary::scan (product, DeviceLibrary::Slot::Any, true);
    ASSERT_EQ (packs.size(), 1);
    EXPECT_TRUE (packs[0].isZip);
    EXPECT_EQ (packs[0].title, "Lead");
    EXPECT_EQ (packs[0].name, "Lead Name");
    EXPECT_EQ (packs[0].slot, DeviceLibrary::Slot::Amp);
}

TEST_F (DeviceLibraryTest, ScanSkipsBadPacksAndFindsTheRest)
{
    makeFolderPack (devices, "Good", rigJson (" Good Amp ", " g1 ", "fam", "pedal", "High-Gain"));
    makeFolderPack (devices, "Bad", R"({"format":"TONESET","chain":[{}]})");
    makeFolderPack (devices.getChildFile ("Bad"), "Inner", rigJson ("Inner", "i1")); // never looked at
    makeFolderPack (devices, "Broken", "{ not json");
    makeFolderPack (devices, "Cab", rigJson ("Cab", "c1", {}, "cab"));
    makeFolderPack (devices, ".Hidden", rigJson ("From Name", "h1"));
    devices.getChildFile ("NotAPack/rig.json").createDirectory();
    makeFolderPack (devices.getChildFile ("NotAPack"), "Nested", rigJson ("Nested", "n1"));
    fixtureModel().copyFileTo (devices.getChildFile ("Loose.NAM"));

    const auto packs = DeviceLibrary::scan (product, DeviceLibrary::Slot::Any, true);
    juce::StringArray titles;
    for (const auto& pack : packs)
        titles.add (pack.title);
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
            EXPECT_EQ (pack.slot, DeviceLibrary::Slot::Any);
            ASSERT_EQ (pack.rigFile.chain.size(), 1u);
            EXPECT_EQ (pack.rigFile.chain[0].captures.captures[0].file, "Loose.NAM");
        }
        else if (pack.title == "Nested")
        {
            EXPECT_EQ (pack.folderPath.joinIntoString ("/"), "NotAPack");
        }
    }

    EXPECT_EQ (DeviceLibrary::scan (product, DeviceLibrary::Slot::Amp, true).size(), 3) << "the pedal is filtered out";
}

TEST_F (DeviceLibraryTest, FactoryPacksNeedTheSetListAndWinMerges)
{
    makeFolderPack (factory, "Brit", rigJson ("Brit", "same"));
    makeFolderPack (factory, "Other", rigJson ("Other", "o1"));
    makeFolderPack (devices, "MyBrit", rigJson ("MyBrit", "same"));

    EXPECT_EQ (DeviceLibrary::scan (product, DeviceLibrary::Slot::Any, true).size(), 1) << "no set list";

    writeSetList ("# comment\n  Brit  \nother\n");
    const auto merged = DeviceLibrary::scan (product, DeviceLibrary::Slot::Any, true);
    ASSERT_EQ (merged.size(), 1);
    EXPECT_TRUE (merged[0].isFactory);
    EXPECT_EQ (merged[0].title, "Brit");
    EXPECT_EQ (DeviceLibrary::scan (product, DeviceLibrary::Slot::Any, false).size(), 2);
}

TEST_F (DeviceLibraryTest, DepthLimitAndLinkLoopsEndTheWalk)
{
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
    EXPECT_EQ (packs.size(), 8) << titles.joinIntoString (",");
    EXPECT_TRUE (titles.contains ("P8"));
    EXPECT_FALSE (titles.contains ("P9"));
}

//==============================================================================
Pack treePack (const juce::String& title, const juce::String& name, const juce::String& family, int tone = 0,
               bool factory = false, const juce::StringArray& folders = {})
{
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
    EXPECT_EQ (tree.factory[0].labels.joinIntoString ("|"), "Clean Channel|Lead Channel");

    ASSERT_EQ (tree.user.size(), 4u);
    EXPECT_EQ (tree.user[0].name, "Amp 2");
    EXPECT_EQ (tree.user[1].name, "Amp 10");
    EXPECT_EQ (tree.user[2].name, "Brit 800");
    EXPECT_EQ (tree.user[2].labels.joinIntoString ("|"), "Clean|Lead");
    EXPECT_EQ (tree.user[2].packs, juce::Array<int> ({ 1, 0 }));
    EXPECT_EQ (tree.user[3].name, "mix") << "no common word: the family id";
    EXPECT_EQ (tree.user[3].labels.joinIntoString ("|"), "Alpha|Beta") << "names equal ignoring case";

    ASSERT_EQ (tree.folders.size(), 1u);
    EXPECT_EQ (tree.folders[0].name, "a");
    ASSERT_EQ (tree.folders[0].entries.size(), 1u);
    ASSERT_EQ (tree.folders[0].children.size(), 1u);
    EXPECT_EQ (tree.folders[0].children[0].name, "b");

    EXPECT_EQ (DeviceLibrary::Folder::collectIndices (tree), juce::Array<int> ({ 6, 7, 3, 2, 1, 0, 4, 5, 9, 8 }));
}
} // namespace
