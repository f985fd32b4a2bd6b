// The GPU log: one-line entries, the size cut, and lines from several threads kept whole.
#include "gl/GpuLog.h"
#include "gl/OneLine.h"

#include <gtest/gtest.h>

#include <regex>
#include <thread>

using namespace tonewell;

namespace
{
// Blank lines are dropped, so the size of the result is the number of entries. A log that does not
// exist reads as empty text and gives no lines.
juce::StringArray logLines()
{
    juce::StringArray lines;
    lines.addLines (gpuLogFile().loadFileAsString());
    lines.removeEmptyStrings();
    return lines;
}

// The tests share the one file that gpuLogFile() names. Deleting it beforehand lets the counts
// start from nothing, and deleting it afterwards leaves no entries for the next test.
struct GpuLogTest : ::testing::Test
{
    void SetUp() override { gpuLogFile().deleteFile(); }
    void TearDown() override { gpuLogFile().deleteFile(); }
};
} // namespace

TEST (OneLine, FlattensTrimsAndCuts)
{
    // A carriage return with its line feed is one break and gives one slash; the tab becomes a
    // space, hence two spaces before b.
    EXPECT_EQ (oneLine ("a\r\n\tb\rc"), "a /  b / c");
    EXPECT_EQ (oneLine ("  a\n\nb  "), "a /  / b");
    // A lone break gives nothing rather than a slash, so breaks at the ends are trimmed away and
    // not flattened.
    EXPECT_EQ (oneLine ("\n"), "");

    const juce::String exact = juce::String::repeatedString ("x", 3000);
    EXPECT_EQ (oneLine (exact), exact);
    // 3000 characters pass untouched. With 3001 the first 3000 stay and three dots follow, so a
    // cut text is 3003 long.
    EXPECT_EQ (oneLine (exact + "y"), exact + "...");
}

TEST_F (GpuLogTest, WritesOneStampedLinePerEntry)
{
    gpuLog ("Plains: build failed", "", "fragment: 0:1(1): error\nsecond line");
    gpuLog ("Sky", "llvmpipe / Mesa / 4.5", "");

    const auto lines = logLines();
    ASSERT_EQ (lines.size(), 2);
    // "YYYY-MM-DD HH:MM:SS" then two spaces.
    EXPECT_TRUE (std::regex_match (lines[0].substring (0, 21).toStdString(), std::regex (R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d  )")))
        << lines[0];
    // The stamp takes 10 + 1 + 8 characters and two spaces, 21 in all. An empty renderer text is
    // written as "no context".
    EXPECT_EQ (lines[0].substring (21), "Plains: build failed  |  GL: no context  |  fragment: 0:1(1): error / second line");
    // With an empty detail the line ends at the last bar, without trailing spaces.
    EXPECT_EQ (lines[1].substring (21), "Sky  |  GL: llvmpipe / Mesa / 4.5  |");
}

TEST_F (GpuLogTest, CutsALargeLogToItsLastWholeLinesBeforeAppending)
{
    // 300000 bytes of numbered lines of 100 bytes each.
    juce::String text;
    for (int i = 0; i < 3000; ++i)
        text << juce::String (i).paddedLeft ('0', 6) << juce::String::repeatedString ("-", 93) << "\n";
    ASSERT_TRUE (gpuLogFile().getParentDirectory().createDirectory());
    // The line ending is given because JUCE writes a carriage return as well by default, which
    // would make the file 303000 bytes.
    ASSERT_TRUE (gpuLogFile().replaceWithText (text, false, false, "\n"));
    const auto size = gpuLogFile().getSize();
    ASSERT_EQ (size, 300000);

    gpuLog ("after the cut", "", "");

    // The kept part starts after the first line break at or after byte s - 131073.
    const auto firstBreak = (int) (size - 131073);
    const int keptFrom = text.indexOf (firstBreak, "\n") + 1;
    const auto expected = text.substring (keptFrom);

    const auto now = gpuLogFile().loadFileAsString();
    ASSERT_TRUE (now.startsWith (expected));
    EXPECT_LE (expected.length(), 131072);
    EXPECT_TRUE (now.substring (expected.length()).contains ("after the cut"));
    int keptLines = 0;
    for (auto c : expected)
        keptLines += c == '\n' ? 1 : 0;
    EXPECT_EQ (logLines().size(), keptLines + 1);
}

TEST_F (GpuLogTest, LinesFromSeveralThreadsStayWhole)
{
    auto writer = [] (juce::String name)
    {
        // The 2000 entries take at most 60 bytes each, under 120000 together. That is less than a
        // cut keeps, so the counts below are not lowered by one.
        for (int i = 0; i < 1000; ++i)
            gpuLog (name + " " + juce::String (i), "renderer", "detail");
    };
    std::thread a (writer, "alpha"), b (writer, "beta");
    a.join();
    b.join();

    const auto lines = logLines();
    int alphas = 0, betas = 0;
    for (const auto& line : lines)
    {
        // Two entries run together would still end correctly, but they would lower the number of
        // lines; the two counts catch that and lost entries.
        EXPECT_TRUE (line.endsWith ("  |  GL: renderer  |  detail")) << line;
        alphas += line.contains ("alpha") ? 1 : 0;
        betas += line.contains ("beta") ? 1 : 0;
    }
    EXPECT_EQ (alphas, 1000);
    EXPECT_EQ (betas, 1000);
}

TEST_F (GpuLogTest, AnUnwritableFolderLosesTheLineQuietly)
{
    // The maker's folder is a file: nothing can be created under it.
    const auto folder = gpuLogFile().getParentDirectory();
    ASSERT_TRUE (folder.createDirectory());
    // Moved aside and not deleted, so whatever else the folder holds survives the test.
    const auto aside = folder.getSiblingFile (folder.getFileName() + ".aside");
    folder.moveFileTo (aside);
    ASSERT_TRUE (folder.replaceWithText ("not a folder"));

    gpuLog ("lost", "", "");
    EXPECT_TRUE (folder.existsAsFile());

    // The name is freed and the real folder put back, so TearDown and later tests find the usual
    // path.
    folder.deleteFile();
    aside.moveFileTo (folder);
}
