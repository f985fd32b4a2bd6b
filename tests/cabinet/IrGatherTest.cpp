/*
 * Sets up an old and a shared folder in a random temporary directory, runs IrGather::gather from
 * one to the other and looks at the files that result. The fixture makes the folders before each
 * test and removes them after it, so the tests do not depend on their order. gather is expected to
 * report success in all the cases here, even when it copies nothing, so the file checks carry the
 * weight.
 */
#include "cabinet/IrGather.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>

namespace
{
namespace fs = std::filesystem;
using tonewell::IrGather;

class IrGatherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = fs::temp_directory_path() / ("ir-gather-" + std::to_string (std::random_device{}()));
        fs::create_directories (root / "old");
        fs::create_directories (root / "shared");
    }
    // remove_all deletes a symbolic link without following it, so the loop made in one test does
    // no harm.
    void TearDown() override { fs::remove_all (root); }

    static void write (const fs::path& file, const std::string& bytes)
    {
        fs::create_directories (file.parent_path());
        // The temporary stream closes at the end of the statement, so the bytes are there before
        // gather runs.
        std::ofstream (file, std::ios::binary) << bytes;
    }
    // A missing file reads as empty, so comparing with some text also proves the copy exists.
    static std::string read (const fs::path& file)
    {
        std::ifstream in (file, std::ios::binary);
        return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
    }
    bool gather() { return IrGather::gather (root / "old", root / "shared", "Tonewell"); }

    fs::path root;
};

TEST_F (IrGatherTest, CopiesNewFilesAndKeepsSubFolders)
{
    write (root / "old/a.wav", "A");
    write (root / "old/sub/c.AIFF", "C");
    write (root / "old/d.aif", "D");
    EXPECT_TRUE (gather());
    EXPECT_EQ (read (root / "shared/a.wav"), "A");
    EXPECT_EQ (read (root / "shared/sub/c.AIFF"), "C");
    EXPECT_EQ (read (root / "shared/d.aif"), "D");
    EXPECT_TRUE (fs::exists (root / "old/a.wav")); // the sources stay
}

TEST_F (IrGatherTest, NamesCopiesThatWouldReplaceOtherBytes)
{
    write (root / "old/a.wav", "mine");
    write (root / "old/b.wav", "same");
    write (root / "shared/b.wav", "same");
    write (root / "shared/a.wav", "other");
    EXPECT_TRUE (gather());
    EXPECT_EQ (read (root / "shared/a.wav"), "other");
    EXPECT_EQ (read (root / "shared/a (Tonewell).wav"), "mine");
    EXPECT_FALSE (fs::exists (root / "shared/b (Tonewell).wav"));

    // Gathering again finds the copy and adds nothing.
    EXPECT_TRUE (gather());
    EXPECT_FALSE (fs::exists (root / "shared/a (Tonewell) 2.wav"));

    // Now both names hold other bytes, so the copy has to take a number.
    write (root / "shared/a (Tonewell).wav", "third");
    EXPECT_TRUE (gather());
    EXPECT_EQ (read (root / "shared/a (Tonewell) 2.wav"), "mine");
}

TEST_F (IrGatherTest, SkipsHiddenFilesOtherExtensionsAndLinkLoops)
{
    write (root / "old/.hidden.wav", "H");
    write (root / "old/.secret/e.wav", "E");
    write (root / "old/notes.txt", "T");
    write (root / "old/deep/f.wav", "F");
    // The link leads back to the folder being walked; following it would go round without end.
    fs::create_directory_symlink (root / "old", root / "old/deep/loop");
    EXPECT_TRUE (gather());
    EXPECT_EQ (read (root / "shared/deep/f.wav"), "F");
    EXPECT_FALSE (fs::exists (root / "shared/.hidden.wav"));
    EXPECT_FALSE (fs::exists (root / "shared/.secret"));
    EXPECT_FALSE (fs::exists (root / "shared/notes.txt"));
    EXPECT_FALSE (fs::exists (root / "shared/deep/loop"));
}

TEST_F (IrGatherTest, DoesNothingWhenTheFoldersOverlapOrTheOldOneIsMissing)
{
    write (root / "old/a.wav", "A");
    // The target lies inside the source, so copying would feed the walk its own results; doing
    // nothing still counts as success.
    EXPECT_TRUE (IrGather::gather (root / "old", root / "old/shared", "Tonewell"));
    EXPECT_FALSE (fs::exists (root / "old/shared/a.wav"));
    EXPECT_TRUE (IrGather::gather (root / "missing", root / "shared", "Tonewell"));
    EXPECT_TRUE (fs::is_empty (root / "shared"));
}
} // namespace
