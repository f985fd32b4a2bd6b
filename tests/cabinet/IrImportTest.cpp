// Copying the user's IR files, folders and zip archives into an IR folder: free names,
// hidden and foreign files left out, and archive members that would escape the folder or
// expand without bound refused.
#include "appkit/ZipDirectory.h"
#include "cabinet/IrFileImport.h"
#include "cabinet/UniqueChildFile.h"

#include "../appkit/ZipImages.h"
#include "BoundedChild.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

using tonewell::IrFileImport;

namespace
{
// Zeros without end (to the given length), without holding them in memory.
class ZeroStream : public juce::InputStream
{
public:
    explicit ZeroStream (juce::int64 length) : total (length) {}
    juce::int64 getTotalLength() override { return total; }
    bool isExhausted() override { return position >= total; }
    int read (void* dest, int bytes) override
    {
        // Reads are cut at the end: with 10 bytes in total and 8 read, a request for 4 yields 2,
        // and the next one yields 0. The position must not lie beyond the total, or the count
        // turns negative.
        const auto n = (int) std::min<juce::int64> (bytes, total - position);
        std::memset (dest, 0, (size_t) n);
        position += n;
        return n;
    }
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64 p) override
    {
        position = p;
        return true;
    }

private:
    juce::int64 total;
    juce::int64 position = 0;
};

// Gives each test its own temporary folder with an empty IRs folder as the destination. Sources go
// in a sibling folder, outside, which appears only once a helper writes into it, so whatever turns
// up below IRs was put there by the import.
class ImportFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // TemporaryFile only picks an unused path; the directory has to be made before anything
        // can go below it.
        ASSERT_TRUE (base.getFile().createDirectory());
        ASSERT_TRUE (irs().createDirectory());
    }

    juce::File irs() const { return base.getFile().getChildFile ("IRs"); }
    juce::File outside() const { return base.getFile().getChildFile ("outside"); }

    // Creates missing parent folders on the way. The content is no decodable audio, yet the tests
    // expect such files to be imported, so they show a choice made by name and kind of file.
    juce::File make (const juce::String& rel, const juce::String& content = "RIFF")
    {
        auto file = outside().getChildFile (rel);
        file.getParentDirectory().createDirectory();
        file.replaceWithText (content);
        return file;
    }

    // An archive whose members are the given stored names, each holding its own name.
    juce::File zipOf (const juce::String& name, const juce::StringArray& members, juce::int64 zeros = 0)
    {
        juce::ZipFile::Builder builder;
        // The builder owns the streams passed to it and reads them only in writeToStream. The
        // stream keeps its own copy of the name, so it doesn't depend on the member string.
        for (const auto& member : members)
            builder.addEntry (new juce::MemoryInputStream (member.toRawUTF8(), member.getNumBytesAsUTF8(), true), 6, member,
                              juce::Time::getCurrentTime());
        // The zeros are generated while the archive is compressed, so neither memory nor disk ever
        // holds the expanded length.
        if (zeros > 0)
            builder.addEntry (new ZeroStream (zeros), 1, "bomb.wav", juce::Time::getCurrentTime());
        auto file = outside().getChildFile (name);
        file.getParentDirectory().createDirectory();
        // A JUCE FileOutputStream opens an existing file at its end. Without the delete, writing
        // one.zip a second time would append to the first archive.
        file.deleteFile();
        juce::FileOutputStream out (file);
        builder.writeToStream (out, nullptr);
        return file;
    }

    // Case-sensitive, like the sort in written(), so that an expected list can be compared with it
    // element by element.
    static juce::StringArray sorted (juce::StringArray names)
    {
        names.sort (false);
        return names;
    }

    // Lists files at any depth, hidden ones included, so a hidden file copied by mistake would
    // show up. Folders are not listed, so an empty one needs a check of its own. The iterator
    // promises no order, hence the sort.
    juce::StringArray written() const
    {
        juce::StringArray names;
        for (const auto& entry : juce::RangedDirectoryIterator (irs(), true, "*", juce::File::findFiles))
            names.add (entry.getFile().getRelativePathFrom (irs()));
        names.sort (false);
        return names;
    }

    juce::TemporaryFile base;
};
} // namespace

TEST (UniqueChildFile, AddsANumberBeforeTheFirstDot)
{
    juce::TemporaryFile dir;
    const auto folder = dir.getFile();
    folder.createDirectory();
    struct Case
    {
        // Slots not filled by a case are null and skipped below.
        const char* existing[3];
        const char* wanted;
        const char* expected;
    };
    const Case cases[] = {
        { { nullptr }, "Room.wav", "Room.wav" },
        { { "Room.wav" }, "Room.wav", "Room 2.wav" },
        { { "Room.wav", "Room 2.wav" }, "Room.wav", "Room 3.wav" },
        { { "Room.mic.wav" }, "Room.mic.wav", "Room 2.mic.wav" },
        { { "Takes" }, "Takes", "Takes 2" },
    };
    for (const auto& c : cases)
    {
        for (const auto* name : c.existing)
            if (name != nullptr)
                folder.getChildFile (name).create();
        // Counting starts at 2 and goes on to the first free name: with Room.wav and Room 2.wav
        // taken, the result is Room 3.wav.
        EXPECT_EQ (tonewell::uniqueChildFile (folder, c.wanted).getFileName(), c.expected) << c.wanted;
        // Each case needs an empty folder: a Room.wav left from one case would change the answer
        // of the next.
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
            entry.getFile().deleteRecursively();
    }
    // The whole string has to match apart from case; the second check shows that a mere prefix
    // does not count.
    EXPECT_TRUE (tonewell::containsIgnoringCase ({ "a/B.wav", "c" }, "A/b.WAV"));
    EXPECT_FALSE (tonewell::containsIgnoringCase ({ "a/B.wav" }, "a/B.wa"));
}

TEST_F (ImportFolder, TellsWhatCanBeImported)
{
    struct Case
    {
        juce::File item;
        bool importable;
    };
    // The calls to make() create their files while the table is built, so they exist before the
    // loop. gone.wav has the right extension but is never created, and the last item is an empty
    // path.
    const Case cases[] = {
        { make ("Cab.WAV"), true },      { make (".Cab.wav"), false },  { make ("notes.txt"), false },
        { make ("pack.zip"), true },     { outside(), true },           { outside().getChildFile ("gone.wav"), false },
        { juce::File(), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (IrFileImport::isImportable (c.item), c.importable) << c.item.getFullPathName();
}

TEST_F (ImportFolder, AFileDroppedTwiceIsKeptTwiceUnderFreeNames)
{
    const auto cab = make ("Cab.wav", "first");
    EXPECT_EQ (IrFileImport::importIrs (cab, irs()), 1);
    EXPECT_EQ (IrFileImport::importIrs (cab, irs()), 1);
    // A space sorts before a dot, which puts the numbered copy first.
    EXPECT_EQ (written(), juce::StringArray ({ "Cab 2.wav", "Cab.wav" }));
    EXPECT_EQ (IrFileImport::importIrs (make ("readme.txt"), irs()), 0);
    // The import copies; the user's own file has to stay where it was.
    EXPECT_TRUE (cab.existsAsFile());
}

TEST_F (ImportFolder, AFolderBringsOnlyItsVisibleIrFiles)
{
    make ("Pack/a.wav");
    make ("Pack/.b.wav");
    make ("Pack/notes.txt");
    make ("Pack/Sub/c.aiff");
    make ("Pack/Text only/readme.txt");
    make ("Pack/.hidden/d.wav");
    EXPECT_EQ (IrFileImport::importIrs (outside().getChildFile ("Pack"), irs()), 2);
    EXPECT_EQ (written(), sorted ({ "Pack/a.wav", "Pack/Sub/c.aiff" }));
    // written() would not reveal an empty folder, so its absence is checked directly.
    EXPECT_FALSE (irs().getChildFile ("Pack/Text only").exists());

    EXPECT_EQ (IrFileImport::importIrs (outside().getChildFile ("Pack/Text only"), irs()), 0);
}

TEST_F (ImportFolder, LinkedFoldersAreCopiedOnce)
{
    make ("Pack/a.wav");
    make ("Pack/Sub/b.wav");
    make ("Extra/e.wav");
    const auto pack = outside().getChildFile ("Pack");
    const auto extra = outside().getChildFile ("Extra");
    // The object is the target and the first argument is the link: this makes Pack/Sub/up point
    // back to Pack. The true allows an existing link to be replaced.
    ASSERT_TRUE (pack.createSymbolicLink (pack.getChildFile ("Sub/up"), true));            // a loop
    ASSERT_TRUE (pack.getChildFile ("Sub").createSymbolicLink (pack.getChildFile ("Twin"), true)); // Sub again
    ASSERT_TRUE (extra.createSymbolicLink (pack.getChildFile ("Ext"), true));              // out of the folder
    ASSERT_TRUE (pack.createSymbolicLink (extra.getChildFile ("back"), true));             // and back in

    // Three real folders hold one file each, however many paths lead to them. The linked Extra
    // folder counts as part of the pack, and its file lands under the link's name, Ext. A walk
    // that kept no track of visited folders would go round through up and back.
    EXPECT_EQ (IrFileImport::importIrs (pack, irs()), 3);
    EXPECT_EQ (written(), sorted ({ "Pack/a.wav", "Pack/Ext/e.wav", "Pack/Sub/b.wav" }));
}

TEST_F (ImportFolder, TheDestinationIsNeverWalked)
{
    // A folder copied into a folder inside itself (a folder holding the IR folder dropped
    // onto it): the copies must not be copied again.
    make ("Top/a.wav");
    make ("Top/IRs/b.wav");
    const auto top = outside().getChildFile ("Top");
    // copyIrFolder puts the folder's contents straight into the destination, without a Top level.
    // Only a.wav counts: b.wav already lies in the destination, which is left out of the walk.
    EXPECT_EQ (IrFileImport::copyIrFolder (top, top.getChildFile ("IRs")), 1);
    juce::StringArray names;
    for (const auto& entry : juce::RangedDirectoryIterator (top, true, "*", juce::File::findFiles))
        names.add (entry.getFile().getRelativePathFrom (top));
    // Upper case sorts before lower case, so the IRs entries come before a.wav.
    EXPECT_EQ (sorted (names).joinIntoString ("|"), "IRs/a.wav|IRs/b.wav|a.wav");
}

TEST_F (ImportFolder, PipesAreNeitherOfferedNorCopied)
{
    // Reading a pipe waits for a writer: copying one would stall the program.
    make ("Pack/a.wav");
    // mkfifo does not create parent folders; the make() call above has already created both
    // outside and Pack.
    for (const auto* name : { "Pipe.wav", "Pipe.zip", "Pack/pipe.aif" })
        ASSERT_EQ (mkfifo (outside().getChildFile (name).getFullPathName().toRawUTF8(), 0600), 0) << name;

    EXPECT_FALSE (IrFileImport::isImportable (outside().getChildFile ("Pipe.wav")));
    EXPECT_FALSE (IrFileImport::isImportable (outside().getChildFile ("Pipe.zip")));
    // No process writes to these pipes, so an import that opened one for reading would hang here
    // instead of failing an expectation.
    EXPECT_EQ (IrFileImport::importIrs (outside().getChildFile ("Pipe.wav"), irs()), 0);
    EXPECT_EQ (IrFileImport::importIrs (outside().getChildFile ("Pipe.zip"), irs()), 0);
    // A pipe inside a folder is passed over without giving up the regular file beside it.
    EXPECT_EQ (IrFileImport::importIrs (outside().getChildFile ("Pack"), irs()), 1);
    EXPECT_EQ (written(), juce::StringArray ({ "Pack/a.wav" }));
}

TEST_F (ImportFolder, ZipMembersLandBelowOneFolderWithLegalNames)
{
    struct Case
    {
        const char* archive;
        juce::StringArray members;
        juce::StringArray expected;
    };
    // Ignored members must not influence the choice of top folder either. In mac.zip everything
    // that counts lies below a, so the file becomes a/bc.wav, with the colon dropped, and not
    // mac/a/bc.wav.
    const Case cases[] = {
        // One common top folder: no second level.
        { "one.zip", { "Pack/a.wav", "Pack/Sub/b.AIF", "Pack/readme.txt", "Pack/" }, { "Pack/a.wav", "Pack/Sub/b.AIF" } },
        // Members at the top: a folder named after the archive.
        { "Loose Set.zip", { "x.wav", "dir/y.aiff" }, { "Loose Set/dir/y.aiff", "Loose Set/x.wav" } },
        // Resource forks, hidden folders and a colon.
        { "mac.zip", { "a/b:c.wav", "__MACOSX/a/._b.wav", "a/.git/d.wav" }, { "a/bc.wav" } },
        // Members that would climb out of the folder or start at the file-system root.
        { "escape.zip", { "../../evil.wav", "ok/../../evil2.wav", "/etc/evil3.wav", "\\\\server\\evil4.wav", "safe.wav" },
          { "escape/safe.wav" } },
    };
    for (const auto& c : cases)
    {
        // Starts each case with an empty destination, so that written() shows this archive's files
        // alone and no name is already taken.
        irs().deleteRecursively();
        irs().createDirectory();
        const auto zip = zipOf (c.archive, c.members);
        EXPECT_EQ (IrFileImport::importIrs (zip, irs()), c.expected.size()) << c.archive;
        EXPECT_EQ (written(), sorted (c.expected)) << c.archive << ": " << written().joinIntoString (", ");
    }
    // These are the two places ../../evil.wav could reach: resolved from IRs/escape it ends in the
    // base folder, and resolved from IRs itself in the folder above that.
    EXPECT_FALSE (base.getFile().getChildFile ("evil.wav").exists());
    EXPECT_FALSE (base.getFile().getParentDirectory().getChildFile ("evil.wav").exists());

    // The same archive again goes next to the first copy; an archive without IR files makes nothing.
    const auto again = zipOf ("one.zip", { "Pack/a.wav" });
    EXPECT_EQ (IrFileImport::importIrs (again, irs()), 1);
    EXPECT_EQ (IrFileImport::importIrs (again, irs()), 1);
    EXPECT_TRUE (irs().getChildFile ("Pack 2/a.wav").existsAsFile());
    EXPECT_EQ (IrFileImport::importIrs (zipOf ("docs.zip", { "a.txt" }), irs()), 0);
    EXPECT_FALSE (irs().getChildFile ("docs").exists());
}

TEST_F (ImportFolder, AZipBombIsNotWritten)
{
    // One byte over the limit is enough to have the large member refused.
    const auto bomb = zipOf ("bomb.zip", { "small.wav" }, IrFileImport::maxEntryBytes + 1);
    // The archive itself stays below 1 MiB, so its size on disk gives no hint; the limit has to
    // apply to the expanded member.
    EXPECT_LT (bomb.getSize(), 1 << 20);
    // Refusing one member does not stop the import: the small one is still written and counted.
    EXPECT_EQ (IrFileImport::importIrs (bomb, irs()), 1);
    EXPECT_EQ (written(), juce::StringArray ({ "bomb/small.wav" }));
}

// Archives whose table of contents JUCE's zip reader would trust too far are not opened:
// nothing is written, and a large file is never read whole.
TEST_F (ImportFolder, AZipWithADamagedTableOfContentsWritesNothing)
{
    using namespace zipimages;
    const auto wavData = std::string ("RIFF....WAVE");
    // The bytes ff and fe never occur in valid UTF-8, so this member name cannot be decoded as
    // such.
    auto badName = build ({ { "Pack/a.wav", wavData }, { std::string ("Pack/\xff\xfe.wav"), wavData } });
    auto atZero = build ({ { "Pack/a.wav", wavData } }, 0);
    // Eight MiB of zeros in front make the file twice the size of the 4 MiB passed to runsWithin
    // below.
    atZero.bytes.insert (0, std::string (8u << 20, '\0'));
    const struct
    {
        const char* name;
        std::string bytes;
        int files;
    } cases[] = {
        { "good.zip", build ({ { "Pack/a.wav", wavData } }).bytes, 1 },
        { "badname.zip", badName.bytes, 0 },
        { "atzero.zip", atZero.bytes, 0 },
    };
    for (const auto& c : cases)
    {
        const auto file = outside().getChildFile (c.name);
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithData (c.bytes.data(), c.bytes.size()));
        // The lambda compares the import's count with the expected one, so a wrong count fails the
        // same expectation as a run over the bounds.
        const bool bounded = tonewell::test::runsWithin (4u << 20, 20, [&] { return IrFileImport::importIrs (file, irs()) == c.files; });
        EXPECT_TRUE (bounded) << c.name;
    }
    // The destination is not emptied between the archives, so a file from either damaged one would
    // appear here as a further entry.
    EXPECT_EQ (written(), juce::StringArray ({ "Pack/a.wav" }));
}

// What the check lets through, JUCE's reader lists exactly: the same number of members
// under the same names, over a bounded run of mutated archives.
TEST (ZipDirectoryAndJuce, AgreeOnEveryArchiveTheCheckAccepts)
{
    using namespace zipimages;
    const auto plain = build ({ { "a.wav", "aaaa" }, { "sub/b.aif", "bb" }, { "c.aiff", "" } }).bytes;
    // The fixed seed makes each run try the same 5000 archives.
    juce::Random random (31);
    int accepted = 0;
    for (int round = 0; round < 5000; ++round)
    {
        auto bytes = plain;
        const int flips = 1 + random.nextInt (4);
        for (int i = 0; i < flips; ++i)
            bytes[(size_t) random.nextInt ((int) bytes.size())] = (char) random.nextInt (256);
        // An empty string means the check found no problem. Refused archives are skipped, since
        // the agreement is only promised for accepted ones.
        if (! vardo::appkit::ZipDirectory::problemWith (bytes.data(), bytes.size()).empty())
            continue;
        ++accepted;
        // With false the stream reads straight from bytes, which therefore has to outlive zip; it
        // does, being declared earlier in the same round. With true the ZipFile deletes the
        // stream.
        juce::ZipFile zip (new juce::MemoryInputStream (bytes.data(), bytes.size(), false), true);
        const auto end = (size_t) vardo::appkit::ZipDirectory::locate (bytes.size(), [&bytes] (std::uint64_t at, void* out, std::size_t n) {
            std::memcpy (out, bytes.data() + at, n);
            return true;
        });
        // The total number of entries is a little-endian 16-bit field at offset 10 of the end
        // record, 3 in the unmodified archive. Going through uint8_t first keeps a byte of 0x80 or
        // more from turning negative where char is signed.
        const int count = (int) (std::uint8_t) bytes[end + 10] | ((int) (std::uint8_t) bytes[end + 11] << 8);
        ASSERT_EQ (zip.getNumEntries(), count) << "round " << round;
        for (int i = 0; i < zip.getNumEntries(); ++i)
            EXPECT_TRUE (zip.getEntry (i)->filename.toLowerCase().length() <= (int) bytes.size()) << "round " << round;
    }
    // Without enough accepted archives the comparison above would pass while hardly running.
    EXPECT_GT (accepted, 100);
}
