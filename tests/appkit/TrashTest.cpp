/*
 * Checks that moving an item to the Trash puts it under files and leaves a record under info that
 * tells where it came from. Every test gets a home directory of its own, and HOME points there
 * before moveToTrash is called, which keeps the tests away from the user's real Trash. The results
 * are then read from the disk, the records through recordOf.
 */
#include "appkit/Trash.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

namespace
{
// A home of the test's own with no Trash yet.
class TrashTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // This only picks an unused name; the folder itself is made by the next call.
        home = juce::File::createTempFile ("trash");
        home.createDirectory();
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        // If set, this variable takes precedence over .local/share in the home directory, and the
        // Trash would lie elsewhere.
        unsetenv ("XDG_DATA_HOME");
        trash = home.getChildFile (".local/share/Trash");
        stuff = home.getChildFile ("my stuff");
        stuff.createDirectory();
    }
    void TearDown() override { home.deleteRecursively(); }

    // Splits at the first equals sign, so a value may contain more of them, and the heading line
    // drops out for having none. A missing record gives no keys, and looking one up then gives an
    // empty string.
    juce::StringPairArray recordOf (const juce::String& name) const
    {
        juce::StringArray lines;
        lines.addLines (trash.getChildFile ("info").getChildFile (name + ".trashinfo").loadFileAsString());
        juce::StringPairArray keys;
        for (const auto& line : lines)
            if (line.contains ("="))
                keys.set (line.upToFirstOccurrenceOf ("=", false, false), line.fromFirstOccurrenceOf ("=", false, false));
        return keys;
    }

    juce::File home, trash, stuff;
};

TEST_F (TrashTest, MakesTheTrashAndLeavesARecordToPutTheItemBack)
{
    const auto pack = stuff.getChildFile ("Lead pack");
    pack.getChildFile ("models").createDirectory();
    pack.getChildFile ("rig.json").replaceWithText ("{}");
    const auto start = juce::Time::getCurrentTime();

    ASSERT_TRUE (vardo::appkit::moveToTrash (pack));
    EXPECT_FALSE (pack.exists());
    EXPECT_TRUE (trash.getChildFile ("files/Lead pack/rig.json").existsAsFile());
    const auto record = recordOf ("Lead pack");
    EXPECT_EQ (trash.getChildFile ("info/Lead pack.trashinfo").loadFileAsString().upToFirstOccurrenceOf ("\n", false, false), "[Trash Info]");
    // The escaping also turns slashes into %2F and spaces into plus signs. The record keeps its
    // slashes and writes spaces as %20, so "my stuff/Lead pack" becomes "my%20stuff/Lead%20pack".
    EXPECT_EQ (record["Path"], juce::URL::addEscapeChars (pack.getFullPathName(), false).replace ("%2F", "/").replace ("+", "%20"));
    EXPECT_TRUE (record["Path"].contains ("my%20stuff/Lead%20pack"));
    EXPECT_EQ (record["DeletionDate"].length(), 19); // YYYY-MM-DDThh:mm:ss, local time
    EXPECT_EQ (record["DeletionDate"].substring (0, 4), juce::String (start.getYear()));
    struct stat info {};
    ASSERT_EQ (::stat (trash.getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 0777, 0700u); // the user's own files: nobody else looks in
}

TEST_F (TrashTest, SameNamesTakeFreeNamesAndFailuresLeaveTheItem)
{
    for (int i = 0; i < 3; ++i)
    {
        const auto file = stuff.getChildFile ("amp.tone.nam");
        file.replaceWithText (juce::String (i));
        ASSERT_TRUE (vardo::appkit::moveToTrash (file));
    }
    EXPECT_EQ (trash.getChildFile ("files/amp.tone.nam").loadFileAsString(), "0");
    // The number goes before the first dot, not the last, so the double ending .tone.nam stays
    // whole.
    EXPECT_EQ (trash.getChildFile ("files/amp 2.tone.nam").loadFileAsString(), "1");
    EXPECT_EQ (trash.getChildFile ("files/amp 3.tone.nam").loadFileAsString(), "2");
    // The record is named after the new name in the Trash, but its path keeps the original one.
    EXPECT_TRUE (recordOf ("amp 3.tone.nam")["Path"].endsWith ("/amp.tone.nam"));

    EXPECT_FALSE (vardo::appkit::moveToTrash (stuff.getChildFile ("gone.nam")));
    EXPECT_FALSE (vardo::appkit::moveToTrash (home)); // would hold the Trash itself

    // A Trash that cannot be made: the item stays where it was, and no record is left.
    trash.deleteRecursively();
    // A plain file in the place of the Trash makes creating its folders fail, even for root.
    trash.replaceWithText ("not a folder");
    const auto kept = stuff.getChildFile ("kept.nam");
    kept.replaceWithText ("x");
    EXPECT_FALSE (vardo::appkit::moveToTrash (kept));
    EXPECT_TRUE (kept.existsAsFile());
}
} // namespace
