// The IR folders on disk: the user folders, the sorted library tree (with hidden items,
// links and loops), the factory set files and the factory entries a product plays.
#include "cabinet/Cabinets.h"
#include "cabinet/IrFileCheck.h"
#include "cabinet/IrFolders.h"
#include "cabinet/IrLibrary.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace dev = tonewell::device;

namespace
{
// Builds a mono WAV image in memory whose samples all hold the same value, so two files can be
// told apart by length, level or format.
juce::MemoryBlock wav (int samples, double rate = 48000.0, float value = 0.5f, int bits = 24)
{
    juce::MemoryBlock block;
    {
        auto* stream = new juce::MemoryOutputStream (block, false);
        // The writer takes ownership of the stream. Both end with this inner scope, which
        // completes the header and the block's size before the block is returned.
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (stream, rate, 1, bits, {}, 0));
        juce::AudioBuffer<float> buffer (1, samples);
        for (int i = 0; i < samples; ++i)
            buffer.setSample (0, i, value);
        writer->writeFromAudioSampleBuffer (buffer, 0, samples);
    }
    return block;
}

// Gives each test its own folder. TemporaryFile merely picks an unused path, and SetUp turns that
// path into a directory before the test body runs.
class TempTree : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (root.getFile().createDirectory()); }

    // Missing parent folders are created on the way, so a test can name a nested file directly. By
    // default the file holds a valid WAV of 16 samples.
    juce::File make (const juce::String& rel, const juce::MemoryBlock& bytes = wav (16))
    {
        auto file = root.getFile().getChildFile (rel);
        file.getParentDirectory().createDirectory();
        file.replaceWithData (bytes.getData(), bytes.getSize());
        return file;
    }

    juce::File folder (const juce::String& rel)
    {
        auto dir = root.getFile().getChildFile (rel);
        dir.createDirectory();
        return dir;
    }

    juce::TemporaryFile root;
};

// Keeps the order of the input, so comparing the result also checks how the scan sorted its files.
juce::StringArray relativeNames (const juce::Array<juce::File>& files, const juce::File& base)
{
    juce::StringArray names;
    for (const auto& f : files)
        names.add (f.getRelativePathFrom (base));
    return names;
}
} // namespace

TEST_F (TempTree, LibraryListsFoldersFirstThenFilesInNaturalOrderWithoutHiddenOrForeignFiles)
{
    // Of these eight entries the two dot names and the text file must disappear. Four audio files
    // and the folder sub remain, and zz below makes six children.
    for (const char* name : { "b.wav", "A.WAV", ".hidden.wav", "notes.txt", "10.aif", "2.aif", "sub/x.aiff", ".dot/y.wav" })
        make (name);
    folder ("zz");

    const dev::IrLibrary::Node tree (root.getFile());
    ASSERT_EQ (tree.children.size(), 6u);
    // Digits compare by value, so 2 comes before 10, and letter case does not put b ahead of A.
    const char* expected[] = { "sub", "zz", "2.aif", "10.aif", "A.WAV", "b.wav" };
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ (tree.children[i].path.getFileName(), expected[i]) << i;
    EXPECT_TRUE (tree.children[1].isFolder);
    EXPECT_TRUE (tree.children[1].children.empty()); // an empty folder is kept

    // The flat scan walks the same order as the tree: the content of sub comes first, and the
    // empty zz adds nothing.
    const juce::StringArray scanned { "sub/x.aiff", "2.aif", "10.aif", "A.WAV", "b.wav" };
    EXPECT_EQ (relativeNames (dev::IrLibrary::scan (root.getFile()), root.getFile()), scanned);
}

TEST_F (TempTree, LinksAreFollowedButALoopEnds)
{
    make ("tree/real/a.wav");
    make ("elsewhere/b.wav");
    const auto base = root.getFile().getChildFile ("tree");
    ASSERT_EQ (symlink (root.getFile().getChildFile ("elsewhere").getFullPathName().toRawUTF8(),
                        base.getChildFile ("link").getFullPathName().toRawUTF8()), 0);
    // A link back up the tree would otherwise be walked without end.
    ASSERT_EQ (symlink (base.getFullPathName().toRawUTF8(), base.getChildFile ("real/up").getFullPathName().toRawUTF8()), 0);

    const auto files = relativeNames (dev::IrLibrary::scan (base), base);
    EXPECT_TRUE (files.contains ("link/b.wav")) << files.joinIntoString (", ");
    EXPECT_TRUE (files.contains ("real/a.wav")) << files.joinIntoString (", ");
    // A bound and not an exact count: what matters here is that the walk through real/up stops,
    // not how often a file shows up on the way.
    EXPECT_LE (files.size(), 6) << files.joinIntoString (", ");
}

TEST_F (TempTree, LinkedFoldersAppearOnceAtTheirOwnPlaceAndPipesNever)
{
    // Three folders that each link to the other two (the tree would multiply), a link to a
    // folder outside that links back, and a pipe named like an IR (reading it would wait).
    const juce::StringArray names { "A", "B", "C" };
    for (const auto& name : names)
        make ("tree/" + name + "/" + name.toLowerCase() + ".wav");
    const auto base = root.getFile().getChildFile ("tree");
    for (const auto& from : names)
        for (const auto& to : names)
            if (from != to)
            {
                // The call is made on the target, and the argument is the link to create. This
                // makes six links, such as A/toB pointing at B.
                ASSERT_TRUE (base.getChildFile (to).createSymbolicLink (base.getChildFile (from + "/to" + to), true));
            }
    // The folder outside is reached through Out and leads back to the tree through back, so it
    // closes a loop that leaves the base folder.
    const auto outside = make ("outside/o.wav").getParentDirectory();
    ASSERT_TRUE (outside.createSymbolicLink (base.getChildFile ("Out"), true));
    ASSERT_TRUE (base.createSymbolicLink (outside.getChildFile ("back"), true));
    ASSERT_EQ (mkfifo (base.getChildFile ("pipe.wav").getFullPathName().toRawUTF8(), 0600), 0);

    // B is left out below A because it has its own place in the tree. The outside folder has no
    // other place, so it is listed under its link Out.
    EXPECT_EQ (relativeNames (dev::IrLibrary::scan (base), base).joinIntoString ("|"), "A/a.wav|B/b.wav|C/c.wav|Out/o.wav");
    const dev::IrLibrary::Node tree (base);
    ASSERT_EQ (tree.children.size(), 4u) << "the folders, without the pipe";
    EXPECT_TRUE (tree.children[0].children.size() == 1u && ! tree.children[0].children[0].isFolder)
        << "A holds its file only";
}

TEST_F (TempTree, AnUnreadableOrMissingFolderGivesAnEmptyTree)
{
    make ("locked/a.wav");
    const auto locked = root.getFile().getChildFile ("locked");
    ASSERT_TRUE (locked.setReadOnly (true));
    chmod (locked.getFullPathName().toRawUTF8(), 0);
    // Whether the mode really blocks reading depends on the user running the test, so the check
    // below is made only when access is refused.
    const bool canStillRead = access (locked.getFullPathName().toRawUTF8(), R_OK) == 0; // root ignores modes
    if (! canStillRead)
    {
        EXPECT_TRUE (dev::IrLibrary::scan (locked).isEmpty());
    }
    // Gives the owner full access again, so the folder is not left locked behind the test.
    chmod (locked.getFullPathName().toRawUTF8(), 0755);

    EXPECT_TRUE (dev::IrLibrary::scan (root.getFile().getChildFile ("absent")).isEmpty());
}

TEST (IrFolders, UserFolderIsCreatedWithItsParentsInsideTheDataFolder)
{
    const auto data = dev::dataFolder();
    // Removing the whole data folder first means userFolder has to create both the parent and the
    // child. Nothing stored there by earlier code survives this test.
    data.deleteRecursively();
    const auto irs = dev::userFolder ("Bass IRs");
    EXPECT_TRUE (irs.isDirectory());
    EXPECT_EQ (irs, data.getChildFile ("Bass IRs"));
}

TEST_F (TempTree, SetFileEntriesAreTrimmedCommentsSkippedAndCaseCounts)
{
    // The factory root is chosen once per process; point it at this tree.
    setenv ("TONEWELL_FACTORY_DIR", root.getFile().getFullPathName().toRawUTF8(), 1);
    // Differs from the default file in length and level, so a byte comparison later proves which
    // response was loaded.
    const auto red = wav (32, 48000.0, 0.25f);
    make ("IRs/Vertical 212/11-red-giant.wav", red);
    make ("IRs/Other/01-copper-kettle.wav");
    make ("IRs/Other/02-iron-lantern.wav");
    make ("sets/Test Set.txt",
          [] {
              juce::MemoryBlock text;
              text.append ("  IRs/Vertical 212/11-red-giant.wav  \r\n", 40);
              juce::String rest = "#IRs/Other/01-copper-kettle.wav\rirs/other/02-iron-lantern.wav\n\n";
              text.append (rest.toRawUTF8(), rest.getNumBytesAsUTF8());
              return text;
          }());

    // Checked first: if earlier code in this process had already settled the root, the set below
    // would be looked up in another tree.
    EXPECT_EQ (dev::irRoots(), root.getFile());
    const auto& set = dev::Cabinets::loadSet ("Test Set");
    // The table has 31 rows however few files the set names. The row comes from the entry and not
    // from its position in the text: the first line of the file fills row 29.
    ASSERT_EQ (set.size(), 31u);
    for (size_t i = 0; i < set.size(); ++i)
        EXPECT_EQ (set[i].data != nullptr, i == 29) << i;
    EXPECT_EQ (set[29].fileName, "11-red-giant.wav");
    // The size covers the complete file image with its header, not just the sample data.
    EXPECT_EQ (set[29].size, (int) red.getSize());

    // Rows without bytes fall back to row 29; a bass chain has no factory responses.
    const auto& fifth = dev::Cabinets::forSet ("Test Set", false, 5);
    ASSERT_NE (fifth.data, nullptr);
    EXPECT_EQ (juce::MemoryBlock (fifth.data, (size_t) fifth.size), red);
    // Row 99 lies beyond the 31 rows and falls back in the same way as an empty row, down to the
    // same pointer.
    EXPECT_EQ (dev::Cabinets::forSet ("Test Set", false, 99).data, fifth.data);
    EXPECT_EQ (dev::Cabinets::forSet ("Test Set", true, 29).data, nullptr);
    // The fallback stays within a set, so an unknown name gives no data even for row 29.
    EXPECT_EQ (dev::Cabinets::forSet ("No Such Set", false, 29).data, nullptr);
    unsetenv ("TONEWELL_FACTORY_DIR");
}

TEST (IrFileCheck, NamesWhatIsWrongWithBadBytes)
{
    juce::MemoryBlock withNan;
    {
        auto* stream = new juce::MemoryOutputStream (withNan, false);
        // Written with 32 bits, which this writer stores as floating point. Integer samples could
        // not carry a NaN into the file.
        std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (stream, 48000.0, 1, 32, {}, 0));
        const float samples[] = { 0.5f, std::numeric_limits<float>::quiet_NaN(), 0.1f };
        const float* channels[] = { samples };
        writer->writeFromFloatArrays (channels, 1, 3);
    }
    const juce::String text = "RIFF but not really audio at all";
    struct Case
    {
        juce::MemoryBlock bytes;
        const char* problem; // a word the message must hold; null when the bytes are fine
    };
    // Each bad case is meant to reach one particular check. The long file has 160000 samples at
    // 8000 Hz, which is 20 seconds but under half a megabyte, so its length is refused and not its
    // size. The last block is all zeros and no WAV either, yet its size is what must be reported.
    const Case cases[] = {
        { wav (100), nullptr },
        { juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()), "not a WAV or AIFF" },
        { juce::MemoryBlock(), "empty" },
        { wav (0), "no audio" },
        { wav (20 * 8000, 8000.0), "longer than 5 seconds" },
        { wav (100, 7999.0), "sample rate" },
        { withNan, "not numbers" },
        { juce::MemoryBlock (tonewell::IrFileCheck::maxBytes + 1, true), "larger than 8 MB" },
    };
    for (const auto& c : cases)
    {
        // Only a fragment of the message is compared, so the wording around it can change without
        // breaking the test.
        const auto problem = tonewell::IrFileCheck::problemWith (c.bytes.getData(), c.bytes.getSize());
        if (c.problem == nullptr)
            EXPECT_TRUE (problem.isEmpty()) << problem;
        else
            EXPECT_TRUE (problem.contains (c.problem)) << c.problem << " / " << problem;
    }
}
