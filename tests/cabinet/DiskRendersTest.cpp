/*
 * Writes built responses to a folder through DiskRenders and reads them back, to pin down what
 * survives on disk and what counts as a miss. A response goes in under a key; the tests then read
 * it as it is, damage its file by hand, or push it out by writing more. One test goes through
 * RenderShare and RenderMemory instead, where a miss has to lead to a new render and a repaired
 * file. Each test has its own DiskFolder, declared first so that it is removed last.
 */
#include "cabinet/DiskRenders.h"
#include "cabinet/RenderMemory.h"
#include "cabinet/RenderShare.h"
#include "cabinet/WavImage.h"

#include "TempNames.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace cabir;
using namespace cabir::synth;

namespace
{
namespace fs = std::filesystem;

// Holds a path and does not make the folder: the first read in KeepsAResponseAsItWas counts on it
// being absent, and the first write makes it. A copy of this struct would delete the folder under
// the original.
struct DiskFolder
{
    DiskFolder() : folder (tonewell::test::uniqueTempFile ("disk-renders")) {}
    ~DiskFolder() { folder.deleteRecursively(); }
    fs::path path() const { return folder.getFullPathName().toStdString(); }
    juce::File folder;
};

// A response shaped like a pair's: the image and two parts of as many samples.
BuiltIr pairLike (float level, size_t samples = 64)
{
    // At level 0.5 the parts are 0.25 and -0.125 and the image holds 0.125, which 24 bits take
    // without rounding. With 64 samples the image is 44 + 192 = 236 bytes and the parts are 512
    // bytes of floats.
    std::vector<float> a (samples, level * 0.5f), b (samples, -level * 0.25f), mix (samples);
    for (size_t i = 0; i < samples; ++i)
        mix[i] = a[i] + b[i];
    return { std::make_shared<const std::vector<uint8_t>> (encodeWav24 (mix)),
             std::make_shared<const CabParts> (CabParts { std::move (a), std::move (b) }) };
}

std::vector<char> bytesOf (const fs::path& file)
{
    std::ifstream in (file, std::ios::binary);
    return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
}

void writeBytes (const fs::path& file, const std::vector<char>& bytes)
{
    std::ofstream out (file, std::ios::binary | std::ios::trunc);
    out.write (bytes.data(), static_cast<std::streamsize> (bytes.size()));
}

uint64_t folderBytes (const fs::path& folder)
{
    uint64_t total = 0;
    for (const auto& entry : fs::directory_iterator (folder))
        total += entry.file_size();
    return total;
}

State quickState()
{
    State s;
    s.box = "1x10-open";
    s.micA.model = "sm57";
    return s;
}
} // namespace

TEST (DiskRenders, KeepsAResponseAsItWas)
{
    const DiskFolder temp;
    const DiskRenders disk (temp.path());
    EXPECT_FALSE (disk.read ("a key").has_value()) << "no folder yet";
    const auto built = pairLike (0.5f);
    disk.write ("a key", built);
    const auto read = disk.read ("a key");
    ASSERT_TRUE (read.has_value());
    // The image is compared byte for byte and the parts float for float: storing must not round
    // the parts to the image's 24 bits.
    EXPECT_EQ (*read->wav, *built.wav);
    ASSERT_NE (read->parts, nullptr);
    EXPECT_EQ (read->parts->a, built.parts->a);
    EXPECT_EQ (read->parts->b, built.parts->b);
    EXPECT_FALSE (disk.read ("another key").has_value());

    const BuiltIr single { built.wav, nullptr };
    disk.write ("single", single);
    const auto one = disk.read ("single");
    ASSERT_TRUE (one.has_value());
    EXPECT_EQ (one->parts, nullptr);
    EXPECT_EQ (*one->wav, *built.wav);

    for (const auto& entry : fs::directory_iterator (temp.path()))
        EXPECT_EQ (entry.path().extension(), ".cabir") << "no partial file left behind: " << entry.path();
}

// Whatever has become of an entry's file, it is a miss, never a crash or a wrong response.
TEST (DiskRenders, ADamagedEntryIsPassedOver)
{
    const DiskFolder temp;
    const DiskRenders disk (temp.path());
    disk.write ("key", pairLike (0.5f));
    const auto file = disk.entryFile ("key");
    const auto good = bytesOf (file);
    ASSERT_GT (good.size(), 200u);

    auto flipped = [&good] (size_t at) {
        auto bytes = good;
        bytes[at] = static_cast<char> (bytes[at] ^ 0x10);
        return bytes;
    };
    // Writes the value low byte first over eight bytes: 1 << 62 becomes seven zeros and 0x40. The
    // offsets used below, like 50 and 3 for the single bytes, are places in the entry's layout and
    // must move if the layout does.
    auto withWord = [&good] (size_t at, uint64_t value) {
        auto bytes = good;
        for (size_t i = 0; i < 8; ++i)
            bytes[at + i] = static_cast<char> (value >> (8 * i));
        return bytes;
    };
    // The huge lengths test how a reader does its sums: 2^62 floats of four bytes make 2^64 bytes,
    // which is 0 in 64-bit arithmetic, and adding 1 to ~0 wraps to 0 as well.
    const std::vector<std::pair<const char*, std::vector<char>>> damaged = {
        { "empty", {} },
        { "cut in half", std::vector<char> (good.begin(), good.begin() + static_cast<std::ptrdiff_t> (good.size() / 2)) },
        { "one byte short", std::vector<char> (good.begin(), good.end() - 1) },
        { "one byte more", [&good] { auto b = good; b.push_back (0); return b; }() },
        { "a byte of the image changed", flipped (good.size() - 600) },
        { "a byte of the key changed", flipped (50) },
        { "another magic", flipped (3) },
        { "a key length past the end", withWord (8, 1ull << 62) },
        { "a wave length past the end", withWord (16, ~0ull) },
        { "part lengths that overflow", withWord (24, 1ull << 62) },
        { "text", std::vector<char> (300, 'x') },
    };
    for (const auto& [what, bytes] : damaged)
    {
        writeBytes (file, bytes);
        EXPECT_FALSE (disk.read ("key").has_value()) << what;
    }

    // Another key's entry under this key's name (a digest both share) is not this key's.
    disk.write ("other", pairLike (0.25f));
    fs::copy_file (disk.entryFile ("other"), file, fs::copy_options::overwrite_existing);
    EXPECT_FALSE (disk.read ("key").has_value()) << "another key's entry";

    // A folder cannot be made where a file stands, so the file goes first. The write after it must
    // then fail quietly; an exception would fail the test.
    fs::remove (file);
    fs::create_directory (file);
    EXPECT_FALSE (disk.read ("key").has_value()) << "a folder in its place";
    disk.write ("key", pairLike (0.5f));
    EXPECT_FALSE (disk.read ("key").has_value()) << "the folder stays; the write gives up";
}

// An image or parts no builder gives, under a digest that matches, are not played.
TEST (DiskRenders, ImagesAndPartsNoBuilderGivesArePassedOver)
{
    const DiskFolder temp;
    const DiskRenders disk (temp.path());
    auto stereoHeader = *pairLike (0.5f).wav;
    // Byte 22 of a WAV header is the low byte of the channel count. The change is made before the
    // write, so the stored digest covers it and the header itself has to be refused.
    stereoHeader[22] = 2;
    disk.write ("stereo", { std::make_shared<const std::vector<uint8_t>> (stereoHeader), nullptr });
    EXPECT_FALSE (disk.read ("stereo").has_value());

    auto loud = pairLike (0.5f);
    auto parts = *loud.parts;
    parts.a[3] = std::numeric_limits<float>::quiet_NaN();
    disk.write ("nan", { loud.wav, std::make_shared<const CabParts> (parts) });
    EXPECT_FALSE (disk.read ("nan").has_value());

    auto shortParts = *loud.parts;
    shortParts.b.pop_back();
    disk.write ("short", { loud.wav, std::make_shared<const CabParts> (shortParts) });
    EXPECT_FALSE (disk.read ("short").has_value());
}

// A damaged entry met by a build is rendered again and put right.
TEST (DiskRenders, ADamagedEntryIsRenderedAgainAndReplaced)
{
    const DiskFolder temp;
    const auto state = quickState();
    BuiltIr first;
    {
        // The share is declared before the memory that points to it and so outlives it. Both end
        // with this block, which leaves the folder as the one way the first render can reach the
        // second build.
        RenderShare share (std::make_unique<DiskRenders> (temp.path()));
        RenderMemory memory (&share);
        first = memory.build (state, false);
    }
    const DiskRenders disk (temp.path());
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator (temp.path()))
        files.push_back (entry.path());
    ASSERT_EQ (files.size(), 1u);
    auto bytes = bytesOf (files[0]);
    writeBytes (files[0], std::vector<char> (bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t> (bytes.size() - 100)));

    RenderShare share (std::make_unique<DiskRenders> (temp.path()));
    RenderMemory memory (&share);
    const auto again = memory.build (state, false);
    EXPECT_EQ (memory.renderCount(), 1u) << "rendered again";
    EXPECT_EQ (*again.wav, *first.wav);
    // The file is read straight after the build, so the entry must be complete by then. Equal
    // bytes also mean that an entry may hold nothing that changes from one write to the next, such
    // as a time.
    EXPECT_EQ (bytesOf (files[0]), bytes) << "the entry written whole again";
}

// The folder never holds more than its bound of our entries; the oldest in use go first,
// never the one just written, and nothing that is not ours.
TEST (DiskRenders, StaysWithinItsBound)
{
    const DiskFolder temp;
    const auto entry = pairLike (0.5f, 1000);
    // The size is measured, not worked out, so the test holds for another layout. "probe" and "key
    // 0" to "key 9" are five characters long, so their entries weigh the same.
    uint64_t entrySize = 0;
    {
        const DiskRenders probe (temp.path());
        probe.write ("probe", entry);
        entrySize = fs::file_size (probe.entryFile ("probe"));
        fs::remove (probe.entryFile ("probe"));
    }
    std::ofstream (temp.path() / "notes.txt") << "the user's own";
    const uint64_t notes = fs::file_size (temp.path() / "notes.txt");

    // Room for three and a half entries: three fit, and the fourth, "key 3", has to push out "key
    // 0".
    const DiskRenders disk (temp.path(), 3 * entrySize + entrySize / 2);
    for (int i = 0; i < 10; ++i)
    {
        const auto key = "key " + std::to_string (i);
        disk.write (key, entry);
        EXPECT_LE (folderBytes (temp.path()) - notes, disk.byteBound) << "after " << key;
        EXPECT_TRUE (disk.read (key).has_value()) << key << " just written";
    }
    EXPECT_FALSE (disk.read ("key 0").has_value()) << "the oldest went";
    EXPECT_TRUE (fs::exists (temp.path() / "notes.txt"));

    // Larger than the whole bound: not written at all.
    const DiskRenders tiny (temp.path() / "tiny", entrySize / 2);
    tiny.write ("big", entry);
    EXPECT_FALSE (tiny.read ("big").has_value());
}
