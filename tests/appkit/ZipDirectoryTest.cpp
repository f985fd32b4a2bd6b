/*
 * Builds small zip archives in memory, damages chosen fields and checks whether ZipDirectory
 * accepts the result, where an empty problem text means accepted. The damage is placed by offsets
 * from directoryAt and endAt, so these tests depend on the order in which build writes its header
 * fields. A table of cases pins down single faults, a second test pins down where the end record
 * is found, and the last one applies random damage while its read function watches that each
 * request stays within the bytes.
 */
#include "appkit/ZipDirectory.h"

#include "ZipImages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
using vardo::appkit::ZipDirectory;
using namespace zipimages;

std::string problemOf (const std::string& bytes) { return ZipDirectory::problemWith (bytes.data(), bytes.size()); }

const std::vector<Member> twoIrs { { "Room/A.wav", std::string (300, 'a') }, { "Room/B.wav", std::string (200, 'b') } };
} // namespace

TEST (ZipDirectory, RefusesTablesOfContentsAReaderWouldTrustTooFar)
{
    // The members take 340 and 240 bytes with their 30-byte headers and 10-byte names, so the
    // directory starts at 580. Its two entries of 56 bytes put the end record at 692. Most cases
    // below copy this archive and change one field.
    const auto plain = build (twoIrs);
    auto badName = plain;
    badName.bytes[plain.directoryAt + 46 + 5] = '\xff'; // "Room/\xff.wav" in the table of contents
    auto truncatedName = build ({ { std::string ("IR\xe2\x82", 4), "x" } });
    // The bytes c0 af are a two-byte spelling of the slash, which UTF-8 allows only as the single
    // byte 2f.
    auto overlong = build ({ { std::string ("\xc0\xaf..wav", 7), "x" } });
    auto surrogate = build ({ { std::string ("\xed\xa0\x80.wav", 7), "x" } });
    auto noSignature = plain;
    noSignature.bytes[plain.directoryAt] = 'Q';
    auto memberAfterDirectory = plain;
    // Offset 42 of an entry holds the position of the member's local header. Here it becomes 590,
    // which lies inside the directory at 580 to 692.
    memberAfterDirectory.bytes.replace (plain.directoryAt + 42, 4, le (plain.directoryAt + 10, 4));
    auto memberTooLong = plain;
    // Offset 20 is the compressed size; the uncompressed size at 24 stays at 300.
    memberTooLong.bytes.replace (plain.directoryAt + 20, 4, le (1u << 30, 4));
    auto split = plain;
    // The end record now counts 1 entry in this part but still 2 in total.
    split.bytes.replace (plain.endAt + 8, 2, le (1, 2));
    // A large file whose end record puts the directory at byte 0: a reader would take the
    // whole file into memory.
    auto atZero = build (twoIrs, 0);
    // The zeros go in front while the end record still says 0, so the stretch from there to the
    // end record exceeds maxDirectoryBytes.
    atZero.bytes.insert (0, std::string (ZipDirectory::maxDirectoryBytes, '\0'));

    struct Case
    {
        const char* what;
        std::string bytes;
        bool accepted;
    };
    const Case cases[] = {
        { "two members", plain.bytes, true },
        { "no members", build ({}).bytes, true },
        { "a name with a byte of no character", badName.bytes, false },
        { "a name cut inside a character", truncatedName.bytes, false },
        { "an overlong slash", overlong.bytes, false },
        { "a surrogate", surrogate.bytes, false },
        { "a directory at byte 0 of a large file", atZero.bytes, false },
        { "a directory past the end", build (twoIrs, 1u << 20).bytes, false },
        { "more entries than the directory holds", build (twoIrs, -1, 3).bytes, false },
        { "more entries than allowed", build (twoIrs, -1, ZipDirectory::maxEntries + 1).bytes, false },
        { "an entry without its signature", noSignature.bytes, false },
        { "a member inside the directory", memberAfterDirectory.bytes, false },
        { "a member running past the directory", memberTooLong.bytes, false },
        { "an archive in parts", split.bytes, false },
        { "no end record", plain.bytes.substr (0, plain.endAt), false },
        { "text", "not an archive at all", false },
        { "nothing", "", false },
    };
    for (const auto& c : cases)
    {
        const auto problem = problemOf (c.bytes);
        EXPECT_EQ (problem.empty(), c.accepted) << c.what << ": " << problem;
    }
}

TEST (ZipDirectory, FindsTheEndRecordAReaderSearchingBackwardsFinds)
{
    const auto plain = build (twoIrs);
    // Copies without a bounds check, so locate must ask only for ranges inside the archive.
    const auto reader = [&plain] (std::uint64_t at, void* out, std::size_t n) {
        std::memcpy (out, plain.bytes.data() + at, n);
        return true;
    };
    EXPECT_EQ (ZipDirectory::locate (plain.bytes.size(), reader), static_cast<std::int64_t> (plain.endAt));

    // An end record buried more than a megabyte before the end is not searched for.
    auto buried = plain.bytes + std::string ((1u << 20) + 100, ' ');
    const auto buriedReader = [&buried] (std::uint64_t at, void* out, std::size_t n) {
        std::memcpy (out, buried.data() + at, n);
        return true;
    };
    EXPECT_EQ (ZipDirectory::locate (buried.size(), buriedReader), -1);
    EXPECT_FALSE (problemOf (buried).empty());
}

// Mutated archives never make the check read outside the bytes, and some still pass.
TEST (ZipDirectory, MutatedArchivesAreCheckedWithinTheirBytes)
{
    const auto plain = build ({ { "a.wav", "aaaa" }, { "sub/b.aif", "bb" }, { "c.aiff", "" } }).bytes;
    // The fixed seed gives the same damage on every run, so a reported round can be repeated.
    std::mt19937 random (31);
    int accepted = 0;
    for (int round = 0; round < 20000; ++round)
    {
        auto bytes = plain;
        const int flips = 1 + static_cast<int> (random() % 6);
        for (int i = 0; i < flips; ++i)
        {
            const auto at = random() % bytes.size();
            switch (random() % 3)
            {
                case 0: bytes[at] = static_cast<char> (random()); break;
                case 1: bytes[at] = static_cast<char> (bytes[at] ^ (1 << (random() % 8))); break;
                default: bytes.resize (at); break;
            }
            // A cut at position 0 leaves nothing, and the next remainder by size would divide by
            // zero. The empty archive still goes through the check.
            if (bytes.empty())
                break;
        }
        bool inside = true;
        const auto problem = ZipDirectory::problemWith (bytes.size(), [&] (std::uint64_t at, void* out, std::size_t n) {
            // Comparing at with the size first keeps the unsigned subtraction from wrapping, and
            // at + n, which could overflow, is never formed. Once false, inside stays false, so
            // one stray request fails the round.
            inside = inside && at <= bytes.size() && n <= bytes.size() - at;
            if (inside)
                std::memcpy (out, bytes.data() + at, n);
            return inside;
        });
        ASSERT_TRUE (inside) << "round " << round;
        accepted += problem.empty() ? 1 : 0;
    }
    // Without this, a check that refused everything would pass the test.
    EXPECT_GT (accepted, 0);
}
