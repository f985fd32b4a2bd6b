/*
 * Runs the fuzz entry as an ordinary gtest case, with no fuzzing engine behind it. A table of
 * hand-built WAV and AIFF images, some with false chunk sizes, goes through the entry unchanged
 * first. Then each round copies one of them, applies one to four random edits and passes the
 * result on. A broken rule aborts the process inside the entry, so the assertions here only cover
 * the seeds' return value and the share of mutants the header check accepts.
 */
#include "IrImages.h"

#include "cabinet/IrHeader.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

namespace
{
using namespace irimages;

// Valid images of every container and sample format the decoder takes, some with metadata.
std::vector<std::string> seeds()
{
    // Eight samples, 16 bytes: read as eight mono frames or four stereo ones, so the frame counts
    // in the COMM chunks below must be 8 or 4 to match.
    const auto ramp16 = int16Samples ({ 0, 1000, -2000, 3000, -4000, 5000, -6000, 7000 });
    // Four stereo 24-bit frames: 2 channels of 3 bytes make 6 bytes a frame, and 24 / 6 = 4.
    const std::string bytes24 (24, '\x11');
    const auto metadata = chunk ("LIST", "INFOINAM" + le (4, 4) + "name") + chunk ("smpl", std::string (36, '\0'))
                          + chunk ("cue ", le (1, 4) + std::string (24, '\0'));
    // In the RF64 image the data chunk's 32-bit size is all ones, and ds64 carries the real size,
    // 16 bytes, with 8 as the sample count.
    return {
        wav16 ({ 100, -200, 300, -400 }),
        // Metadata chunks at the end that claim gigabytes: JUCE's own reader would act on them.
        wav16 ({ 100, -200, 300, -400 }, chunk ("cue ", le (200000000u, 4) + std::string (240, '\x01'), false, 0x7ffffff0)),
        wav16 ({ 100, -200, 300, -400 }, chunk ("smpl", std::string (28, '\0') + le (1, 4) + std::string (40, '\x02'), false, 0xf0000000)),
        wav (chunk ("fmt ", fmt (1, 2, 44100, 24)) + chunk ("data", bytes24)),
        wav (chunk ("fmt ", fmt (3, 1, 48000, 32)) + chunk ("data", std::string (16, '\0'))),
        wav (chunk ("fmt ", fmt (3, 1, 96000, 64)) + chunk ("data", doubleSamples ({ 0.5, -0.5, 0.25 }))),
        wav (chunk ("fmt ", fmtExtensible (2, 48000, 16, 3, 1)) + metadata + chunk ("data", ramp16)),
        wav (chunk ("fmt ", fmt (1, 8, 48000, 8)) + chunk ("data", std::string (32, '\x80'))),
        wav (chunk ("ds64", le (0, 8) + le (16, 8) + le (8, 8) + le (0, 4)) + chunk ("fmt ", fmt (1, 1, 48000, 16))
                 + chunk ("data", ramp16, false, 0xFFFFFFFF),
             "RF64"),
        aiff (comm (1, 8, 16, 48000) + chunk ("MARK", be (0, 2), true) + ssnd (ramp16)),
        aiff (comm (2, 4, 16, 44100, "sowt") + ssnd (ramp16), true),
        aiff (comm (1, 2, 32, 48000, "fl32") + ssnd (std::string (8, '\0')), true),
        aiff (comm (1, 1, 64, 48000, "fl64") + ssnd (doubleSamples ({ 0.5 }, true)), true),
    };
}

// Holds nothing but the random generator, so each mutant depends on all the draws before it. The
// seed images are taken by const reference and edited only as copies.
class Mutator
{
public:
    explicit Mutator (std::uint32_t seed) : random (seed) {}

    // Later edits work on what earlier ones left, so an image may already be empty when the next
    // edit starts. An edit may also change nothing.
    std::string mutate (const std::vector<std::string>& from)
    {
        auto image = from[pick (from.size())];
        for (auto n = 1 + pick (4); n > 0; --n)
            mutateOnce (image, from);
        return image;
    }

private:
    // Gives an index from 0 to n - 1. Zero is answered without a division, but it is then no valid
    // index, so callers that index must rule out an empty range themselves.
    std::size_t pick (std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t> (random() % n); }

    // Header fields are 2 or 4 bytes in either byte order; these values reach the edges.
    std::uint32_t telling()
    {
        static const std::uint32_t values[] = { 0, 1, 2, 7, 8, 9, 16, 24, 32, 64, 65, 2000, 5760, 5761, 7999, 8000,
                                                48000, 768000, 768001, 0x7FFF, 0x8000, 0xFFFE, 0xFFFF, 0x7FFFFFFF,
                                                0x80000000u, 0xE4E1C000u, 0xFFFFFFF0u, 0xFFFFFFFFu };
        return values[pick (sizeof values / sizeof values[0])];
    }

    void mutateOnce (std::string& image, const std::vector<std::string>& from)
    {
        // The image's size itself is a possible position: insert then appends and erase removes
        // nothing, both legal for std::string.
        const auto at = pick (image.size() + 1);
        switch (pick (7))
        {
            case 0: // flip a bit
                if (! image.empty())
                    image[pick (image.size())] ^= static_cast<char> (1u << pick (8));
                break;
            case 1: // a field set to a telling value
            {
                // A 2-byte field keeps only the low 16 bits of the value: 768001 is 0xBB801 and is
                // written as 0xB801.
                const int width = pick (2) == 0 ? 2 : 4;
                const auto field = pick (2) == 0 ? le (telling(), width) : be (telling(), width);
                // A field that would run past the end is dropped, so this edit never changes the
                // length: at 44 in a 46-byte image, 4 bytes do not fit.
                if (at + field.size() <= image.size())
                    image.replace (at, field.size(), field);
                break;
            }
            case 2: // cut the end
                image.resize (pick (image.size() + 1));
                break;
            case 3: // remove a stretch
                image.erase (at, pick (16));
                break;
            case 4: // duplicate a stretch (a chunk twice, say)
                // substr returns a separate string, so inserting into the same image is fine.
                // Enclosing chunk sizes are not updated and go stale.
                image.insert (at, image.substr (pick (image.size() + 1), pick (48)));
                break;
            case 5: // a chunk of another kind
            {
                static const char* const ids[] = { "fmt ", "data", "LIST", "smpl", "cue ", "ds64", "COMM", "SSND", "JUNK", "bext" };
                const std::string id = ids[pick (sizeof ids / sizeof ids[0])];
                // One time in three the chunk claims a telling size; otherwise -1 makes it state
                // its true one. C++ leaves the order of these picks to the compiler, so the same
                // seed may give other mutants elsewhere.
                image.insert (at, chunk (id, std::string (pick (40), '\x01'), pick (2) == 0, pick (3) == 0 ? static_cast<std::int64_t> (telling()) : std::int64_t { -1 }));
                break;
            }
            default: // splice another image in
            {
                const auto& other = from[pick (from.size())];
                image.insert (at, other.substr (pick (other.size() + 1), pick (64)));
                break;
            }
        }
    }

    std::mt19937 random;
};
} // namespace

TEST (IrHeaderFuzz, MutatedWavAndAiffHeadersNeverBreakTheDecoder)
{
    const auto from = seeds();
    for (const auto& image : from)
        ASSERT_EQ (LLVMFuzzerTestOneInput (reinterpret_cast<const std::uint8_t*> (image.data()), image.size()), 0);

    // Every call returns; a crash, hang, runaway allocation or broken rule aborts the binary.
    Mutator mutator (0x1A1F5u);
    constexpr int runs = 200000;
    int accepted = 0;
    for (int i = 0; i < runs; ++i)
    {
        const auto image = mutator.mutate (from);
        LLVMFuzzerTestOneInput (reinterpret_cast<const std::uint8_t*> (image.data()), image.size());
        // The entry returns 0 for accepted and refused images alike, so the header is read once
        // more to count.
        accepted += tonewell::IrHeader::read (image.data(), image.size()).usable() ? 1 : 0;
    }
    // The mutations keep enough images readable for the reading side to be exercised too.
    EXPECT_GT (accepted, runs / 10);
    // Together the bounds ask for more than 20,000 accepted and more than 20,000 refused images.
    EXPECT_LT (accepted, runs - runs / 10);
    std::printf ("%d of %d mutated images accepted\n", accepted, runs);
}
