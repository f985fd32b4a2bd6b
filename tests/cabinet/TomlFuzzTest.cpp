/*
 * Drives the fuzz entry point from gtest with a repeatable stream of damaged samples, for builds
 * without libFuzzer. A mutator copies one corpus text, applies one to four random edits and hands
 * the bytes over. The properties themselves are checked inside the entry point, which aborts the
 * process on a breach. A second test sends the untouched samples and a few texts at the size
 * limit.
 */
#include "TomlCorpus.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

// Signature and C linkage must match the definition in TomlFuzz.cpp, which has to be linked into
// the same binary.
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

namespace cabir::toml::test
{
namespace
{
// Fragments that reach deep into the grammar when dropped into a sample.
const std::vector<std::string> fragments {
    "[", "[[", "]", "]]", "{", "}", "=", ".", ",", "#", "\"", "\"\"\"", "\\", "\\u", "\\U0001F600", "\\u00E9",
    "\n", "\r\n", "\r", "\t", " ", "_", "-", "+", "0", "9", "1.5", "-0.0", "true", "false", "a", "a.b",
    "x = 1\n", "[a]\n", "[[t]]\n", "{ a = 1 }", "[1, 2]", "\xC3\xA9", "\xC3", "\xED\xA0\x80", "\xEF\xBB\xBF",
    "\x01", "\x7F", "9223372036854775808", "0.1234567890", "\"\"\"\"\"",
};

class Mutator
{
public:
    explicit Mutator (std::uint32_t seed) : random (seed) {}

    std::string mutate (const std::vector<std::string>& seeds)
    {
        // Works on a copy of a seed and never on an earlier mutant, so texts do not grow from run
        // to run.
        auto text = seeds[pick (seeds.size())];
        for (auto n = 1 + pick (4); n > 0; --n)
            mutateOnce (text, seeds);
        return text;
    }

private:
    // Gives an index from 0 to n - 1, and 0 for n = 0, which avoids a division by zero.
    std::size_t pick (std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t> (random() % n); }

    void mutateOnce (std::string& text, const std::vector<std::string>& seeds)
    {
        // The extra one lets the end of the text be chosen, which is a valid place for both
        // insert() and erase().
        const auto at = pick (text.size() + 1);
        switch (pick (8))
        {
            case 0: // flip bits of a byte
                // An earlier edit may have cut the text to nothing, and then there is no byte to
                // change.
                if (! text.empty())
                    text[pick (text.size())] ^= static_cast<char> (1u << pick (8));
                break;
            case 1: // any byte
                text.insert (at, 1, static_cast<char> (random() & 0xFF));
                break;
            case 2:
                text.insert (at, fragments[pick (fragments.size())]);
                break;
            case 3: // cut the end
                text.resize (pick (text.size() + 1));
                break;
            case 4: // remove a stretch
                // Removes 0 to 15 bytes; erase() stops at the end of the text by itself.
                text.erase (at, pick (16));
                break;
            case 5: // repeated brackets, braces or inline tables
            {
                static const char* const openers[] = { "[", "{", "[{a=", "{a=[", "a.", "\"" };
                // The 6 must stay equal to the number of openers in the array above.
                const std::string opener = openers[pick (6)];
                std::string run;
                for (auto n = 1 + pick (40); n > 0; --n)
                    run += opener;
                text.insert (at, run);
                break;
            }
            case 6: // duplicate a stretch
            {
                const auto length = pick (64);
                // substr() makes a separate string first, so inserting into the text it came from
                // is fine. It also accepts a start equal to the size and then gives an empty
                // piece.
                text.insert (at, text.substr (pick (text.size() + 1), length));
                break;
            }
            default: // splice another sample in
            {
                const auto& other = seeds[pick (seeds.size())];
                text.insert (at, other.substr (pick (other.size() + 1), pick (80)));
                break;
            }
        }
    }

    // One engine serves all draws, so an added or removed draw changes each mutant after it.
    std::mt19937 random;
};
} // namespace

TEST (TomlFuzz, MutatedSamplesNeverBreakTheParser)
{
    std::vector<std::string> seeds;
    for (const auto& sample : validSamples())
        seeds.push_back (sample.text);

    // Every call returns; a crash, hang or broken round trip aborts the binary.
    Mutator mutator (0x70AA1u);
    constexpr int runs = 200000;
    for (int i = 0; i < runs; ++i)
    {
        const auto text = mutator.mutate (seeds);
        // The entry point returns 0 for accepted and refused texts alike, so the real verdict is
        // whether this call comes back.
        EXPECT_EQ (LLVMFuzzerTestOneInput (reinterpret_cast<const std::uint8_t*> (text.data()), text.size()), 0);
    }
}

TEST (TomlFuzz, SeedsAndLargeInputsPass)
{
    for (const auto& sample : validSamples())
        LLVMFuzzerTestOneInput (reinterpret_cast<const std::uint8_t*> (sample.text.data()), sample.text.size());

    // Deep openers and long runs at the limits, once each.
    const std::vector<std::string> large {
        std::string (1048576, '['),
        std::string (1048576, '{'),
        "a = " + std::string (1048572, '['),
        "a = \"\"\"" + std::string (1048569, '"'),
        "a = [" + std::string (1048571, ','),
        std::string (1048576, '\n'),
        "x = " + std::string (1048572, '9'),
    };
    // Each text is exactly 1048576 bytes, for example 4 + 1048572, so the size check lets it
    // through and the parser itself has to cope with it.
    for (const auto& text : large)
        LLVMFuzzerTestOneInput (reinterpret_cast<const std::uint8_t*> (text.data()), text.size());
}
} // namespace cabir::toml::test
