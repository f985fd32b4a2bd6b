// A bounded run of the art readers' fuzz entry, under AddressSanitizer and UBSan, over
// mutations of the art the build draws (every amp's pictures, marks, command lists, cabin
// layers and craft files, as tonewell_art writes them) and of the hand-made reproducers of
// the readers' faults: headers claiming huge pictures, marks JUCE's SVG builder broke on,
// command lists that are not UTF-8.
#include "CheckoutPaths.h"
#include "ArtReadersFuzz.h"
#include "HandMadeArt.h"
#include "HostileTexts.h"
#include "TextMutator.h"

#include "appkit/CheckedSvg.h"
#include "appkit/PictureDecode.h"
#include "face/ArtFolders.h"
#include "solvane/cabin/CabinLight.h"
#include "solvane/world/CraftDescription.h"
#include "solvane/world/CraftMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

namespace
{
using Bytes = std::vector<std::uint8_t>;
using artfuzz::Kind;

Bytes bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    const auto* first = static_cast<const std::uint8_t*> (block.getData());
    return Bytes (first, first + block.getSize());
}

Bytes bytesOf (const std::string& text)
{
    return Bytes (text.begin(), text.end());
}

// The art the build drew, by kind: the small pictures (the face-sized ones cost a decode of
// six million pixels a case and add nothing the small ones do not), the cabin's needles and
// drums as layers and cabin pictures, every mark, command list and craft file.
std::array<std::vector<Bytes>, artfuzz::kindCount> drawnArt()
{
    std::array<std::vector<Bytes>, artfuzz::kindCount> art;
    const juce::File faces (TONEWELL_ART_FACES);
    for (const auto& file : faces.findChildFiles (juce::File::findFiles, true))
    {
        const auto name = file.getFileName();
        const bool small = file.getSize() <= 64 * 1024;
        if ((name.endsWith (".webp") || name.endsWith (".jpg")) && small)
            art[artfuzz::picture].push_back (bytesOf (file));
        if (name.startsWith ("needle_") || name.startsWith ("drum_"))
        {
            art[artfuzz::layer].push_back (bytesOf (file));
            art[artfuzz::cabinPicture].push_back (bytesOf (file));
        }
        if (name == "mark.svg")
            art[artfuzz::mark].push_back (bytesOf (file));
        if (name == "midi.txt")
            art[artfuzz::commands].push_back (bytesOf (file));
        if (name.endsWith (".mesh"))
            art[artfuzz::mesh].push_back (bytesOf (file));
        if (name.endsWith (".txt") && file.getParentDirectory().getParentDirectory().getFileName() == "craft")
            art[artfuzz::description].push_back (bytesOf (file));
    }
    art[artfuzz::mark].push_back (bytesOf (juce::File (tonewell::test::sourceDir()).getChildFile ("resources/bellmark.svg")));
    return art;
}

// The reproducers of the readers' faults, by kind.
std::array<std::vector<Bytes>, artfuzz::kindCount> handMade()
{
    std::array<std::vector<Bytes>, artfuzz::kindCount> made;
    for (const auto& [w, h] : { std::pair { 16383u, 16383u }, std::pair { 4096u, 2306u }, std::pair { 4096u, 2307u }, std::pair { 1u, 16383u } })
    {
        made[artfuzz::picture].push_back (handmade::claimedWebp (w, h));
        made[artfuzz::layer].push_back (handmade::claimedWebp (w, h));
        made[artfuzz::cabinPicture].push_back (handmade::claimedWebp (w, h));
    }
    for (const auto& reproducer : hostile::marks())
        made[artfuzz::mark].push_back (bytesOf (reproducer.bytes));
    made[artfuzz::commands].push_back (Bytes (60 * 1024, 0xe9));
    made[artfuzz::commands].push_back (Bytes (tonewell::face::largestArtText + 1, (std::uint8_t) 'x'));
    return made;
}

void feed (Kind kind, const Bytes& bytes)
{
    Bytes input;
    input.reserve (bytes.size() + 1);
    input.push_back (static_cast<std::uint8_t> (kind));
    input.insert (input.end(), bytes.begin(), bytes.end());
    LLVMFuzzerTestOneInput (input.data(), input.size());
}

// Byte damage as a disk, a copy or a hand does it, and the size fields of the formats
// rewritten: a WebP's canvas and lossless header, a mesh's counts.
class Damage
{
public:
    explicit Damage (std::uint32_t seed) : random (seed) {}

    std::size_t pick (std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t> (random() % n); }

    Bytes mutate (const std::vector<Bytes>& from)
    {
        auto bytes = from[pick (from.size())];
        for (auto n = 1 + pick (3); n > 0; --n)
            once (bytes);
        return bytes;
    }

private:
    void once (Bytes& b)
    {
        const auto at = pick (b.size() + 1);
        switch (pick (7))
        {
            case 0:
                if (! b.empty())
                    b[pick (b.size())] ^= static_cast<std::uint8_t> (1u << pick (8));
                break;
            case 1:
                if (! b.empty())
                    b[pick (std::min<std::size_t> (b.size(), 40))] = static_cast<std::uint8_t> (random());
                break;
            case 2:
                b.resize (pick (b.size() + 1));
                break;
            case 3:
                b.insert (b.begin() + static_cast<std::ptrdiff_t> (at), 1 + pick (8), static_cast<std::uint8_t> (random()));
                break;
            case 4:
                b.erase (b.begin() + static_cast<std::ptrdiff_t> (at), b.begin() + static_cast<std::ptrdiff_t> (std::min (b.size(), at + pick (64))));
                break;
            case 5: // a size field: a WebP canvas (VP8X) or lossless header (VP8L), a mesh's counts
            {
                const std::size_t fields[] = { 8, 12, 21, 24, 27 };
                const auto offset = fields[pick (std::size (fields))];
                for (std::size_t k = 0; k < 3 && offset + k < b.size(); ++k)
                    b[offset + k] = static_cast<std::uint8_t> (pick (2) == 0 ? 0xff : random());
                break;
            }
            default: // a run repeated
            {
                const auto length = std::min (b.size() - std::min (b.size(), at), 1 + pick (32));
                const Bytes piece (b.begin() + static_cast<std::ptrdiff_t> (at), b.begin() + static_cast<std::ptrdiff_t> (at + length));
                for (auto n = 1 + pick (8); n > 0; --n)
                    b.insert (b.begin() + static_cast<std::ptrdiff_t> (at), piece.begin(), piece.end());
                break;
            }
        }
    }

    std::mt19937 random;
};

std::vector<std::string> textsOf (const std::vector<Bytes>& list)
{
    std::vector<std::string> texts;
    for (const auto& b : list)
        texts.emplace_back (b.begin(), b.end());
    return texts;
}

const std::vector<std::string> markTokens {
    "<g>", "</g>", "<g transform=\"scale(1e9)\">", "<g transform=\"rotate(45 1e6 0) skewX(89.9)\">", " transform=\"matrix(1e4 0 0 1e4 1e5 0)\"",
    "1e30", "-3e9", "1e-30", "0.000001", "NaN", "inf", "%", "in", "mm", "<rect width=\"10\" height=\"10\"/>", "<svg width=\"3e9\">",
    " viewBox=\"0 0 1e-9 1\" preserveAspectRatio=\"none\"", " clip-path=\"url(#c)\"", "<clipPath id=\"c\">", "</clipPath>",
    " stroke=\"red\" stroke-dasharray=\"0\"", " stroke-width=\"1e9\"", " style=\"stroke-width:", ";", " fill=\"url(#metal)\"",
    " xlink:href=\"#metal\"", "<use xlink:href=\"#u\" id=\"u\"/>", "<image/>", "<path d=\"M0 0 A0 0 0 0 1 1e30 1 L", "<polygon points=\"",
    "<!--", "-->", "\xff", "\xc3", "\"", "<", ">", "/>",
};
const std::vector<std::string> commandTokens {
    "\t", "\n", "\r", "\r\n", ".", " ", "PC 0", "CC 20", "\xe9", "\xff", "\xc3", "\xed\xa0\x80", std::string (1, '\0'), "HEADING",
};
const std::vector<std::string> descriptionTokens {
    "spin ", "hard ", "capsule ", "sphere ", "channel ", "rotor.mesh ", "1e308 ", "-1e308 ", "nan ", "inf ", "0 ", "-7 ", "\n", "#", "\xff",
};
} // namespace

TEST (ArtReadersFuzz, TheDrawnArtReadsAsDrawnAndTheHandMadeIsRefused)
{
    // Every seed of the drawn set is read whole, so the mutations start from art that works.
    const auto art = drawnArt();
    for (int kind = 0; kind < artfuzz::kindCount; ++kind)
        EXPECT_FALSE (art[(size_t) kind].empty()) << kind;
    for (const auto& b : art[artfuzz::picture])
        EXPECT_TRUE (tonewell::decodePicture (b.data(), b.size()).isValid());
    for (const auto& b : art[artfuzz::mark])
        EXPECT_NE (vardo::appkit::CheckedSvg::fromText (b.data(), b.size()).drawable, nullptr);
    for (const auto& b : art[artfuzz::mesh])
        EXPECT_TRUE (tonewell::solvane::readCraftMesh (b.data(), b.data() + b.size()).ok);
    for (const auto& b : art[artfuzz::description])
        EXPECT_FALSE (tonewell::solvane::readCraftDescription (reinterpret_cast<const char*> (b.data()), b.size()).hards.empty());
    for (const auto& b : art[artfuzz::layer])
        EXPECT_TRUE (tonewell::solvane::loadLayer (juce::MemoryBlock (b.data(), b.size()), { 0, 0, 300, 300 }, 1.0f).image.isValid());

    const auto made = handMade();
    for (const auto& b : made[artfuzz::picture])
        EXPECT_TRUE (tonewell::face::decodeArtWebp (b.data(), b.size()).isNull());
    for (const auto& b : made[artfuzz::mark])
        EXPECT_EQ (vardo::appkit::CheckedSvg::fromText (b.data(), b.size()).drawable, nullptr);
    for (int kind = 0; kind < artfuzz::kindCount; ++kind)
    {
        for (const auto& b : art[(size_t) kind])
            feed (static_cast<Kind> (kind), b);
        for (const auto& b : made[(size_t) kind])
            feed (static_cast<Kind> (kind), b);
    }
}

TEST (ArtReadersFuzz, MutatedArtNeverBreaksTheReaders)
{
    const auto art = drawnArt();
    const auto made = handMade();
    // The drawn art weighs as much as the hand-made reproducers, whatever their numbers.
    std::array<std::vector<Bytes>, artfuzz::kindCount> from;
    for (int kind = 0; kind < artfuzz::kindCount; ++kind)
    {
        const auto& drawn = art[(size_t) kind];
        const auto& reproducers = made[(size_t) kind];
        for (std::size_t copies = 0; copies < std::max<std::size_t> (1, reproducers.size() / std::max<std::size_t> (1, drawn.size())); ++copies)
            from[(size_t) kind].insert (from[(size_t) kind].end(), drawn.begin(), drawn.end());
        from[(size_t) kind].insert (from[(size_t) kind].end(), reproducers.begin(), reproducers.end());
    }

    // Cases per kind, about as many seconds each under the sanitizers (a command list is laid
    // out and painted in the panel, a picture decoded three ways).
    const std::array<int, artfuzz::kindCount> runs { 1200, 6000, 200, 400, 1500, 2000, 3000 };
    Damage damage (20260427);
    textfuzz::Mutator marks (20260427, markTokens), commands (20260428, commandTokens), descriptions (20260429, descriptionTokens);
    const auto markTexts = textsOf (from[artfuzz::mark]), commandTexts = textsOf (from[artfuzz::commands]),
               descriptionTexts = textsOf (from[artfuzz::description]);
    int builtMarks = 0;
    for (int kind = 0; kind < artfuzz::kindCount; ++kind)
    {
        for (int i = 0; i < runs[(size_t) kind]; ++i)
        {
            Bytes input;
            if (kind == artfuzz::mark)
            {
                input = bytesOf (marks.mutate (markTexts));
                builtMarks += vardo::appkit::CheckedSvg::fromText (input.data(), input.size()).drawable != nullptr ? 1 : 0;
            }
            else if (kind == artfuzz::commands)
                input = bytesOf (commands.mutate (commandTexts));
            else if (kind == artfuzz::description)
                input = bytesOf (descriptions.mutate (descriptionTexts));
            else
                input = damage.mutate (from[(size_t) kind]);
            feed (static_cast<Kind> (kind), input);
        }
        std::printf ("art readers fuzz: kind %d, %d cases\n", kind, runs[(size_t) kind]);
    }
    // Enough mutated marks are built for the checks on what JUCE builds to bite.
    EXPECT_GT (builtMarks, runs[artfuzz::mark] / 40);
    std::printf ("art readers fuzz: %d of %d mutated marks built\n", builtMarks, runs[artfuzz::mark]);
}
