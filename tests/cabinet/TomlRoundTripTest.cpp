/*
 * Checks that documents survive being written and parsed again without losing data. Tables come
 * from parsed samples, from hand-picked strings and numbers, and from a seeded random generator,
 * and all of them go through expectRoundTrip. The builders keep to what the writer accepts, since
 * a refused document counts as a failure here.
 */
#include "TomlCorpus.h"
#include "TomlTestSupport.h"

#include "cabinet/TomlWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace cabir::toml::test
{
namespace
{
// Written, parsed back: the same data, and writing that gives the same text again.
void expectRoundTrip (const Table& document)
{
    const auto text = writeDocument (document);
    ASSERT_TRUE (text) << dump (document);
    // Has to stay a named variable, because root points into it.
    const auto reread = parseText (*text);
    const auto* root = std::get_if<Table> (&reread);
    ASSERT_NE (root, nullptr) << describe (reread) << "\n" << *text;
    // Compared in canonical form because the writer puts a table's sections after its plain lines,
    // which can change the order of entries.
    EXPECT_EQ (canonicalDump (*root), canonicalDump (document)) << *text;
    EXPECT_EQ (writeDocument (*root).value_or ("<failed>"), *text);
}

// Strings that stress quoting: quotes and runs of them, backslashes, every control byte,
// line ends, multi-byte characters, comment and bracket characters.
std::vector<std::string> awkwardStrings()
{
    std::vector<std::string> out {
        "", " ", "\"", "\"\"", "\"\"\"", "\"\"\"\"", "a\"", "\\", "\\\\", "\\n", "\\u0041", "#", "a # b",
        "[x]", "{a = 1}", "a.b", "a b", "=", ",", "\t", "\xC3\xA9", "\xF0\x9F\x98\x80", "\xEF\xBB\xBF",
        "\n", "\n\n", "\r\n", "\r", "a\nb", "\na", "a\n", "\"\n\"", "x\n\"\"\"\n", "x\n\"\"", "x\n\\",
        "x\n\\\n", "x\n \\ \n", "line1\n  line2\n\tline3", "\"\"\"\n\"\"\"",
    };
    std::string controls;
    for (int c = 1; c < 0x20; ++c)
        controls += static_cast<char> (c);
    controls += '\x7F';
    out.push_back (controls);
    out.push_back (controls + "\n" + controls);
    // 256 bytes is also the longest key the writer takes, so this string can serve in both tests.
    out.push_back (std::string (256, '"'));
    return out;
}

Table tableOf (std::vector<std::pair<std::string, Value>> entries, bool isInline = false)
{
    Table t;
    t.isInline = isInline;
    for (auto& [key, value] : entries)
        t.insert (key, std::move (value), {});
    return t;
}
} // namespace

TEST (TomlRoundTrip, ParsedSamplesWriteBackToTheSameDocument)
{
    for (const auto& sample : validSamples())
    {
        SCOPED_TRACE (sample.text);
        const auto parsed = parseText (sample.text);
        const auto* root = std::get_if<Table> (&parsed);
        ASSERT_NE (root, nullptr) << describe (parsed);
        expectRoundTrip (*root);
    }
}

// Only the strings in "top" and "section" stand on a table's own line, where the multi-line form
// is possible. The other places force line ends to be escaped. Doubling s puts its end next to its
// start, which makes new runs of quotes and backslashes.
TEST (TomlRoundTrip, AwkwardStringsAsValuesEverywhere)
{
    for (const auto& s : awkwardStrings())
    {
        SCOPED_TRACE (testing::PrintToString (s));
        expectRoundTrip (tableOf ({
            { "top", Value::ofString (s) },
            { "list", Value::ofArray ({ Value::ofString (s), Value::ofString (s + s) }) },
            { "inline", Value::ofTable (tableOf ({ { "v", Value::ofString (s) } }, true)) },
            { "rows", Value::ofTables ({ tableOf ({ { "v", Value::ofString (s) } }, true) }) },
            { "section", Value::ofTable (tableOf ({ { "v", Value::ofString (s) } })) },
        }));
    }
}

TEST (TomlRoundTrip, AwkwardStringsAsKeysEverywhere)
{
    std::vector<std::string> keys = awkwardStrings();
    keys.push_back (std::string (256, 'k'));
    // The key limit counts bytes before escaping, so this key must pass although each byte becomes
    // six.
    keys.push_back (std::string (128, '\x01')); // 768 bytes once escaped
    for (const auto& k : keys)
    {
        // Longer keys are refused by the writer and could not make the trip.
        if (k.size() > 256)
            continue;
        SCOPED_TRACE (testing::PrintToString (k));
        expectRoundTrip (tableOf ({
            { k, Value::ofInteger (1) },
            { "inline", Value::ofTable (tableOf ({ { k, Value::ofBoolean (true) } }, true)) },
            { "section", Value::ofTable (tableOf ({ { k, Value::ofTable (tableOf ({ { k, Value::ofInteger (2) } })) } })) },
            { "rows", Value::ofTables ({ tableOf ({ { k, Value::ofInteger (3) } }) }) },
        }));
    }
}

// Mantissa and decimals are compared separately, so -120 with 2 decimals must return as -1.20 and
// not as -1.2. The mantissa 9007199254740992, which is 2^53, is the largest the writer accepts.
TEST (TomlRoundTrip, NumbersKeepTheirExactForm)
{
    std::vector<std::pair<std::string, Value>> entries;
    const std::int64_t integers[] = { 0, -1, 1, std::numeric_limits<std::int64_t>::min(),
                                      std::numeric_limits<std::int64_t>::max() };
    // The running entry count keeps keys distinct: i0 to i4 here, then d5 onwards.
    for (auto i : integers)
        entries.emplace_back ("i" + std::to_string (entries.size()), Value::ofInteger (i));
    for (int decimals = 1; decimals <= 9; ++decimals)
        for (std::int64_t m : { std::int64_t { 0 }, std::int64_t { 7 }, std::int64_t { -120 }, std::int64_t { 9007199254740992 } })
        {
            Decimal d;
            d.mantissa = m;
            d.decimals = static_cast<std::uint8_t> (decimals);
            entries.emplace_back ("d" + std::to_string (entries.size()), Value::ofDecimal (d));
            // The second variant flips the sign. Zero has no negative integer, so it needs the
            // flag instead.
            d.negativeZero = m == 0;
            d.mantissa = -m;
            entries.emplace_back ("d" + std::to_string (entries.size()), Value::ofDecimal (d));
        }
    expectRoundTrip (tableOf (std::move (entries)));
}

TEST (TomlRoundTrip, GeneratedDocuments)
{
    // Random documents from a fixed seed: random keys and strings from tricky pieces,
    // scalars of every kind, nested sections, inline tables and arrays of tables.
    std::mt19937 random (20240611);
    const std::vector<std::string> pieces { "a", "Z", "_", "-", "0", " ", ".", "\"", "\\", "\n", "\t", "\x01",
                                            "\x7F", "#", "[", "]", "{", "}", "=", ",", "\xC3\xA9",
                                            "\xF0\x9F\x8E\xB8", "\"\"\"", "\r\n" };
    // The standard fixes the output of mt19937 but not that of its distributions, so taking the
    // remainder gives the same documents with every library. n must not be zero.
    const auto pick = [&random] (std::size_t n) { return static_cast<std::size_t> (random() % n); };
    const auto text = [&] (std::size_t maxPieces) {
        std::string s;
        for (auto n = pick (maxPieces + 1); n > 0; --n)
            s += pieces[pick (pieces.size())];
        return s;
    };
    const auto scalar = [&] (std::size_t kind) {
        switch (kind)
        {
            case 0: return Value::ofString (text (8));
            // The generator yields 0 to 4294967295, so the shift gives the whole signed 32-bit
            // range.
            case 1: return Value::ofInteger (static_cast<std::int64_t> (random()) - 2147483648LL);
            case 2:
            {
                Decimal d;
                d.decimals = static_cast<std::uint8_t> (1 + pick (9));
                d.mantissa = static_cast<std::int64_t> (random() % 2000001) - 1000000;
                // The flag goes only with a zero mantissa, as the writer refuses it with any
                // other.
                d.negativeZero = d.mantissa == 0 && pick (2) == 0;
                return Value::ofDecimal (d);
            }
            default: return Value::ofBoolean (pick (2) == 0);
        }
    };

    // A std::function because the lambda has to call itself.
    std::function<Table (std::size_t, bool)> makeTable = [&] (std::size_t depth, bool isInline) {
        Table t;
        t.isInline = isInline;
        for (auto n = pick (6); n > 0; --n)
        {
            const auto key = text (3);
            // From depth 4 on, only scalars and arrays are picked. This ends the recursion and
            // stays well below the writer's depth limit.
            const auto choice = pick (depth < 4 ? 8 : 5);
            Value v;
            if (choice < 4)
                v = scalar (choice);
            else if (choice == 4)
            {
                std::vector<Value> elements;
                // One kind for the whole array, because mixed arrays are refused. An array with no
                // elements is fine.
                const auto kind = pick (4);
                for (auto m = pick (4); m > 0; --m)
                    elements.push_back (scalar (kind));
                v = Value::ofArray (std::move (elements));
            }
            else if (choice == 5)
                v = Value::ofTable (makeTable (depth + 1, isInline || pick (2) == 0));
            else
            {
                std::vector<Table> tables;
                const bool inlineRows = isInline || pick (2) == 0;
                // At least one table, because an empty array of tables cannot be written.
                for (auto m = 1 + pick (3); m > 0; --m)
                    tables.push_back (makeTable (depth + 1, inlineRows));
                v = Value::ofTables (std::move (tables));
            }
            t.insert (key, std::move (v), {});
        }
        return t;
    };

    for (int round = 0; round < 300; ++round)
    {
        SCOPED_TRACE (round);
        expectRoundTrip (makeTable (0, false));
        // An ASSERT in the helper leaves only the helper, so the loop has to look for the failure
        // itself to stop at the first bad round.
        if (HasFatalFailure())
            return;
    }
}
} // namespace cabir::toml::test
