/*
 * Tests the building blocks of the document model directly, without going through the parser.
 * Tables are checked for insertion order, refusal of duplicates and lookup, and values for deep
 * copying. Decimals are checked for their valid range and for rounding from double, and the UTF-8
 * helpers against the limits of the encoding. The cases are independent of each other, and the
 * tables of cases use non-fatal checks so that one run shows each mismatch.
 */
#include "cabinet/TomlDecimal.h"
#include "cabinet/TomlTable.h"
#include "cabinet/TomlUtf8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace cabir::toml::test
{
namespace
{
// Reads the keys through entries(), so it shows the stored order and not the order of the search
// index.
std::vector<std::string> keysInOrder (const Table& t)
{
    std::vector<std::string> keys;
    for (const auto& e : t.entries())
        keys.push_back (e.key);
    return keys;
}
} // namespace

TEST (TomlTable, KeepsInsertionOrderAndRefusesDuplicates)
{
    Table t;
    EXPECT_TRUE (t.insert ("zeta", Value::ofInteger (1), { 1, 1 }));
    EXPECT_TRUE (t.insert ("alpha", Value::ofInteger (2), { 2, 1 }));
    EXPECT_TRUE (t.insert ("", Value::ofInteger (3), { 3, 1 }));
    // A refused insert must leave the table as it was: alpha keeps the value 2 and the position
    // 2,1 checked below, not 9 and 4,1.
    EXPECT_FALSE (t.insert ("alpha", Value::ofInteger (9), { 4, 1 }));

    EXPECT_EQ (keysInOrder (t), (std::vector<std::string> { "zeta", "alpha", "" }));
    EXPECT_EQ (t.find ("alpha")->asInteger(), 2);
    EXPECT_EQ (t.entries()[1].keyPosition, (Position { 2, 1 }));
    EXPECT_EQ (t.find ("")->asInteger(), 3);
    // locate() counts from one so that zero can mean absent: the first entry, zeta, gives 1.
    EXPECT_EQ (t.locate ("zeta"), 1u);
    EXPECT_EQ (t.locate ("missing"), 0u);
    // A prefix of a stored key is no match.
    EXPECT_EQ (t.find ("alph"), nullptr);
}

TEST (TomlTable, IndexFindsEveryKeyWhateverTheInsertionOrder)
{
    // Ascending, descending and shuffled insertions drive every rotation of the index;
    // keys share prefixes and use bytes above 0x7F, which order after ASCII.
    std::vector<std::string> keys;
    for (int i = 0; i < 3000; ++i)
    {
        keys.push_back ("k" + std::to_string (i));
        // Gives runs of zero to six letters, so the empty key takes part too. They repeat every
        // seven rounds, which is why duplicates are removed below.
        keys.push_back (std::string (static_cast<std::size_t> (i % 7), 'a'));
        keys.push_back ("\xC3\xA9" + std::to_string (i));
    }
    std::sort (keys.begin(), keys.end());
    // unique() drops only neighbouring equals, so the sort has to come first. A duplicate left in
    // would make the insert check below fail.
    keys.erase (std::unique (keys.begin(), keys.end()), keys.end());

    auto descending = keys;
    std::reverse (descending.begin(), descending.end());
    auto shuffled = keys;
    std::shuffle (shuffled.begin(), shuffled.end(), std::mt19937 (7));

    for (const auto* order : { &keys, &descending, &shuffled })
    {
        Table t;
        for (std::size_t i = 0; i < order->size(); ++i)
            ASSERT_TRUE (t.insert ((*order)[i], Value::ofInteger (static_cast<std::int64_t> (i)), {}));
        for (std::size_t i = 0; i < order->size(); ++i)
        {
            // The place found is the insertion index plus one, whichever of the three orders was
            // used.
            ASSERT_EQ (t.locate ((*order)[i]), i + 1) << (*order)[i];
            ASSERT_FALSE (t.insert ((*order)[i], Value::ofInteger (-1), {}));
        }
        // Near misses of stored keys: k is a prefix, k30000 extends k300, and the lone byte is the
        // start of the accented keys.
        EXPECT_EQ (t.find ("k"), nullptr);
        EXPECT_EQ (t.find ("k30000"), nullptr);
        EXPECT_EQ (t.find ("\xC3"), nullptr);
        // Also shows that the refused inserts of -1 added no entries.
        EXPECT_EQ (keysInOrder (t), *order);
    }
}

TEST (TomlValue, CopiesAreDeep)
{
    Table inner;
    inner.insert ("x", Value::ofInteger (1), {});
    Table outer;
    outer.insert ("t", Value::ofTable (inner, { 3, 4 }), {});
    // The same inner table is handed over three times in all, so a shared node would show up as
    // soon as one of the copies is changed.
    outer.insert ("list", Value::ofTables ({ inner, inner }), {});

    const auto original = Value::ofTable (outer);
    auto copy = original;
    // Changes go into a nested table and into a list element, because a copy that is deep only at
    // the top level would leak them into the original.
    copy.asTable().find ("t")->asTable().insert ("y", Value::ofInteger (2), {});
    copy.asTable().find ("list")->asTables()[0].insert ("z", Value::ofBoolean (true), {});

    EXPECT_EQ (original.asTable().find ("t")->asTable().size(), 1u);
    EXPECT_EQ (original.asTable().find ("t")->position, (Position { 3, 4 }));
    EXPECT_EQ (original.asTable().find ("list")->asTables()[0].size(), 1u);
    EXPECT_EQ (copy.asTable().find ("t")->asTable().size(), 2u);

    auto assigned = Value::ofString ("s");
    // Assigning over a string checks that the old content is replaced along with the kind.
    assigned = original;
    EXPECT_EQ (assigned.kind(), Value::Kind::table);
    EXPECT_EQ (assigned.asTable().find ("list")->asTables().size(), 2u);
}

TEST (TomlDecimal, ValidityAndConversionFromDouble)
{
    // Fills the fields directly, so that states which isValid() must refuse can be built.
    const auto make = [] (std::int64_t m, int d, bool nz = false) {
        Decimal x;
        x.mantissa = m;
        x.decimals = static_cast<std::uint8_t> (d);
        x.negativeZero = nz;
        return x;
    };
    EXPECT_TRUE (make (5, 1).isValid());
    EXPECT_TRUE (make (9007199254740992, 9).isValid());
    EXPECT_TRUE (make (-9007199254740992, 9).isValid());
    EXPECT_TRUE (make (0, 3, true).isValid());
    EXPECT_FALSE (make (5, 0).isValid());
    EXPECT_FALSE (make (5, 10).isValid());
    EXPECT_FALSE (make (9007199254740993, 1).isValid());
    // The smallest 64-bit integer has no positive counterpart, so a range check that negates the
    // mantissa first would overflow here.
    EXPECT_FALSE (make (std::numeric_limits<std::int64_t>::min(), 1).isValid());
    EXPECT_FALSE (make (1, 1, true).isValid());

    const double inf = std::numeric_limits<double>::infinity();
    // Decimal {} is the expected answer for input that cannot be converted. With 3 decimals
    // 9007199254741.0 would need the mantissa 9007199254741000, above the limit of
    // 9007199254740992, while 0.0625 scales to 62.5 and rounds to 63.
    const struct
    {
        double x;
        int decimals;
        Decimal expected;
    } cases[] = {
        { 0.0625, 3, make (63, 3) },        // half away from zero on the scaled magnitude
        { -0.0625, 3, make (-63, 3) },
        { -0.0004, 3, make (0, 3, true) },  // rounds to a negative zero
        { -0.0, 3, make (0, 3, true) },
        { 0.5, 3, make (500, 3) },
        { -12.0, 1, make (-120, 1) },
        { 1.005, 2, make (100, 2) },        // 1.005 * 100 is 100.49999... in double
        { 9007199254740.992, 3, make (9007199254740992, 3) },
        { 9007199254741.0, 3, Decimal {} },
        { std::nan (""), 3, Decimal {} },
        { inf, 3, Decimal {} },
        { -inf, 1, Decimal {} },
        { 1.0, 0, Decimal {} },
        { 1.0, 10, Decimal {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (Decimal::fromDouble (c.x, c.decimals), c.expected) << c.x << " with " << c.decimals;
}

TEST (TomlUtf8, AcceptsExactlyWellFormedSequences)
{
    // The accepted multi-byte cases pair the lowest and highest code point of each length, such as
    // U+0080 with U+07FF. Control bytes pass here, since this check is about encoding only; the
    // parser refuses them by a rule of its own.
    const std::vector<std::pair<std::string, bool>> cases {
        { "", true },
        { "plain \t\x01\x7F", true },
        { "\xC2\x80\xDF\xBF", true },
        { "\xE0\xA0\x80\xEF\xBF\xBF", true },
        { "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", true },
        { "\xC1\xBF", false },         // overlong
        { "\xE0\x9F\xBF", false },     // overlong
        { "\xF0\x8F\xBF\xBF", false }, // overlong
        { "\xED\xA0\x80", false },     // surrogate
        { "\xF4\x90\x80\x80", false }, // above U+10FFFF
        { "\xF5\x80\x80\x80", false },
        { "\x80", false },
        { "\xE2\x82", false },         // cut
        { "\xE2\x82x", false },
    };
    for (const auto& [text, wellFormed] : cases)
        EXPECT_EQ (isWellFormedUtf8 (text), wellFormed) << testing::PrintToString (text);

    // Values around the changes of length: 0x7FF is the last that fits two bytes, 0x800 the first
    // that needs three.
    for (std::uint32_t cp : { 0x41u, 0xE9u, 0x7FFu, 0x800u, 0xFFFFu, 0x10000u, 0x10FFFFu })
    {
        std::string out;
        appendUtf8 (out, cp);
        EXPECT_TRUE (isWellFormedUtf8 (out)) << cp;
    }
    // The loop above would accept any well-formed output, so one exact encoding is pinned down as
    // well.
    std::string eAcute;
    appendUtf8 (eAcute, 0xE9);
    EXPECT_EQ (eAcute, "\xC3\xA9");
}
} // namespace cabir::toml::test
