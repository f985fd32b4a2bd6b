/*
 * Pins down the exact text the writer produces, what it refuses, and its limits on size and depth.
 * Small helpers build tables and run a single writer call, turning a failure into the text
 * "<failed>" or an empty optional. Measure computes the length of the text without producing it,
 * so several tests run it beside the writer and expect the same success and length. Limits are
 * tested from both sides: the largest accepted case and the next one up.
 */
#include "TomlTestSupport.h"

#include "cabinet/TomlMeasure.h"
#include "cabinet/TomlWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace cabir::toml::test
{
namespace
{
Table tableOf (std::vector<std::pair<std::string, Value>> entries, bool isInline = false)
{
    Table t;
    t.isInline = isInline;
    for (auto& [key, value] : entries)
        t.insert (key, std::move (value), {});
    return t;
}

// Returning "<failed>" lets one list of cases hold both expected texts and refusals.
std::string scalarText (const Value& v, bool multiLine = false)
{
    Writer w;
    writeScalar (w, v, multiLine);
    return w.failed ? "<failed>" : w.text;
}

// Does not look at the failed flag, so refused keys are tested through writeDocument instead.
std::string keyText (const std::string& key)
{
    Writer w;
    writeKey (w, key);
    return w.text;
}

// Checks nothing, so it can also build the invalid decimals that the writer has to refuse.
Decimal decimal (std::int64_t mantissa, int decimals, bool negativeZero = false)
{
    Decimal d;
    d.mantissa = mantissa;
    d.decimals = static_cast<std::uint8_t> (decimals);
    d.negativeZero = negativeZero;
    return d;
}

// The writer and its measure agree: same success, and the measured length is the text's.
void expectMeasureMatches (const Table& root)
{
    Writer w;
    writeTable (w, root, {}, 0);
    Measure m;
    measureTable (m, root, {}, 0);
    EXPECT_EQ (m.failed, w.failed);
    // After a failure only the flags have to agree, not the lengths.
    if (! w.failed)
    {
        EXPECT_EQ (m.length, w.text.size());
    }
}

// Wraps a table in the given number of parents, so innermost ends up that many tables below the
// root: nested (1, v) is { t = { x = v } }. Without a value the deepest table is empty.
Table nested (std::size_t levels, std::optional<Value> innermost)
{
    Table t;
    if (innermost)
        t.insert ("x", *innermost, {});
    for (std::size_t i = 0; i < levels; ++i)
        t = tableOf ({ { "t", Value::ofTable (std::move (t)) } });
    return t;
}
} // namespace

// Bare keys hold only ASCII letters, digits, "_" and "-", so an accented letter needs quotes but
// no escape. Inside the quotes a tab stays raw, while other control bytes are escaped.
TEST (TomlWriter, KeysAreBareOnlyWhenTheyCanBe)
{
    const std::vector<std::pair<std::string, std::string>> cases {
        { "box", "box" },
        { "high_pass_slope", "high_pass_slope" },
        { "A-9", "A-9" },
        { "a.b", "\"a.b\"" },
        { "a b", "\"a b\"" },
        { "", "\"\"" },
        { "\xC3\xA9", "\"\xC3\xA9\"" },
        { "tab\there", "\"tab\there\"" },
        { "q\"b\\", "\"q\\\"b\\\\\"" },
        { "\x01\n", "\"\\u0001\\n\"" },
    };
    for (const auto& [key, written] : cases)
        EXPECT_EQ (keyText (key), written) << key;
}

// The length limit is 256 bytes. 0xC0 and 0xFF never occur in UTF-8, and E2 82 is a three-byte
// character without its last byte. The final case shows that keys of inline tables are checked
// too.
TEST (TomlWriter, KeysMustBeShortWellFormedUtf8)
{
    EXPECT_TRUE (writeDocument (tableOf ({ { std::string (256, 'k'), Value::ofInteger (1) } })));
    EXPECT_FALSE (writeDocument (tableOf ({ { std::string (257, 'k'), Value::ofInteger (1) } })));
    EXPECT_FALSE (writeDocument (tableOf ({ { "\xC0", Value::ofInteger (1) } })));
    EXPECT_FALSE (writeDocument (tableOf ({ { "\xE2\x82", Value::ofInteger (1) } })));
    const auto inlineWithBadKey = tableOf ({ { "\xFF", Value::ofInteger (1) } }, true);
    EXPECT_FALSE (writeDocument (tableOf ({ { "t", Value::ofTable (inlineWithBadKey) } })));
}

// The value is the mantissa divided by ten to the power of decimals, padded with zeros where
// digits run out: -5 with 2 decimals gives -0.05. Trailing zeros stay, as in 0.500. Refused are
// decimals outside 1 to 9, a mantissa beyond 2^53, and the negative zero flag on a mantissa that
// is not zero.
TEST (TomlWriter, DecimalsKeepTheirDigits)
{
    const std::vector<std::pair<Decimal, std::string>> cases {
        { decimal (5, 1), "0.5" },
        { decimal (-5, 2), "-0.05" },
        { decimal (0, 3, true), "-0.000" },
        { decimal (0, 3), "0.000" },
        { decimal (123456, 3), "123.456" },
        { decimal (500, 3), "0.500" },
        { decimal (9007199254740992, 9), "9007199.254740992" },
        { decimal (-9007199254740992, 1), "-900719925474099.2" },
        { decimal (0, 0), "<failed>" },
        { decimal (1, 10), "<failed>" },
        { decimal (9007199254740993, 3), "<failed>" },
        { decimal (1, 3, true), "<failed>" },
    };
    for (const auto& [d, written] : cases)
        EXPECT_EQ (scalarText (Value::ofDecimal (d)), written) << d.mantissa << "/" << int (d.decimals);
}

TEST (TomlWriter, IntegersAndBooleans)
{
    // The magnitude of the minimum does not fit in an int64_t, so code that negates it first would
    // overflow.
    EXPECT_EQ (scalarText (Value::ofInteger (std::numeric_limits<std::int64_t>::min())), "-9223372036854775808");
    EXPECT_EQ (scalarText (Value::ofInteger (std::numeric_limits<std::int64_t>::max())), "9223372036854775807");
    EXPECT_EQ (scalarText (Value::ofInteger (0)), "0");
    EXPECT_EQ (scalarText (Value::ofInteger (-12)), "-12");
    EXPECT_EQ (scalarText (Value::ofBoolean (true)), "true");
    EXPECT_EQ (scalarText (Value::ofBoolean (false)), "false");
}

TEST (TomlWriter, StringsEscapeWhatTheyMust)
{
    // Of the refused strings, ED A0 80 encodes a surrogate, F4 90 80 80 lies above the last code
    // point U+10FFFF, and the third stops in the middle of a character.
    const std::vector<std::pair<std::string, std::string>> cases {
        { "tab\tkept", "\"tab\tkept\"" },
        { "\x01", "\"\\u0001\"" },
        { "\x7F", "\"\\u007F\"" },
        { "\x1F", "\"\\u001F\"" },
        { "\b\f\r\n", "\"\\b\\f\\r\\n\"" },
        { "say \"hi\" \\o/", "\"say \\\"hi\\\" \\\\o/\"" },
        { "\xC3\xA9\xF0\x9F\x98\x80", "\"\xC3\xA9\xF0\x9F\x98\x80\"" },
        { "\xED\xA0\x80", "<failed>" },
        { "\xF4\x90\x80\x80", "<failed>" },
        { "a\xC3", "<failed>" },
    };
    for (const auto& [text, written] : cases)
        EXPECT_EQ (scalarText (Value::ofString (text)), written) << text;

    // 65536 bytes is the longest string accepted.
    EXPECT_NE (scalarText (Value::ofString (std::string (65536, 's'))), "<failed>");
    EXPECT_EQ (scalarText (Value::ofString (std::string (65537, 's'))), "<failed>");
}

TEST (TomlWriter, LineEndsUseTheMultiLineFormOnlyOnATablesOwnLines)
{
    // The line end after the opening quotes is not part of the string, as TOML drops it on
    // reading.
    EXPECT_EQ (scalarText (Value::ofString ("a\nb"), true), "\"\"\"\na\nb\"\"\"");
    // Permission for the multi-line form is not enough: without a line end the plain form is used.
    EXPECT_EQ (scalarText (Value::ofString ("no line end \"q\""), true), "\"no line end \\\"q\\\"\"");
    // A quote stays raw only when something other than a quote follows it.
    EXPECT_EQ (scalarText (Value::ofString ("\"a\"\n\"\"\"x\""), true),
               "\"\"\"\n\"a\"\n\\\"\\\"\"x\\\"\"\"\"");

    // The same string in three places: only the entry on its own line may span several lines.
    const auto root = tableOf ({
        { "s", Value::ofString ("a\nb") },
        { "list", Value::ofArray ({ Value::ofString ("a\nb") }) },
        { "inline", Value::ofTable (tableOf ({ { "s", Value::ofString ("a\nb") } }, true)) },
    });
    EXPECT_EQ (writeDocument (root).value_or ("<failed>"),
               "s = \"\"\"\na\nb\"\"\"\n"
               "list = [\"a\\nb\"]\n"
               "inline = { s = \"a\\nb\" }\n");
}

// The output order differs from the order of insertion: plain lines come first, then the sections,
// then the [[t]] tables, though mic was inserted first and t before section. Lines written after a
// header would belong to that section, so they have to come before it. Arrays of inline tables get
// one row per line, except inside an inline table, where everything stays on one line.
TEST (TomlWriter, SectionsFollowTheLinesOfTheirTable)
{
    auto tables = std::vector<Table> { tableOf ({ { "x", Value::ofInteger (1) } }),
                                       tableOf ({ { "x", Value::ofInteger (2) } }) };
    auto inlineTables = std::vector<Table> { tableOf ({ { "x", Value::ofInteger (1) } }, true),
                                             tableOf ({}, true) };
    const auto root = tableOf ({
        { "mic", Value::ofTable (tableOf ({
                     { "a", Value::ofTable (tableOf ({ { "on", Value::ofBoolean (true) } })) },
                     { "b", Value::ofTable (tableOf ({ { "on", Value::ofBoolean (false) } })) },
                 })) },
        { "cabir", Value::ofInteger (1) },
        { "list", Value::ofArray ({ Value::ofInteger (1), Value::ofInteger (2) }) },
        { "empty", Value::ofArray ({}) },
        { "t", Value::ofTables (tables) },
        { "points", Value::ofTables (inlineTables) },
        { "nested", Value::ofTable (tableOf ({ { "in", Value::ofTables (inlineTables) } }, true)) },
        { "section", Value::ofTable (tableOf ({})) },
    });
    EXPECT_EQ (writeDocument (root).value_or ("<failed>"),
               "cabir = 1\n"
               "list = [1, 2]\n"
               "empty = []\n"
               "points = [\n"
               "    { x = 1 },\n"
               "    {},\n"
               "]\n"
               "nested = { in = [{ x = 1 }, {}] }\n"
               "\n[mic]\n"
               "\n[mic.a]\n"
               "on = true\n"
               "\n[mic.b]\n"
               "on = false\n"
               "\n[section]\n"
               "\n[[t]]\n"
               "x = 1\n"
               "\n[[t]]\n"
               "x = 2\n");
    expectMeasureMatches (root);
}

// Each part of the path is quoted separately, so the dot inside "c.d" is not taken for a
// separator. A header at the very start of the text gets no empty line before it.
TEST (TomlWriter, SectionPathsQuoteTheirKeys)
{
    const auto root = tableOf ({ { "a b", Value::ofTable (tableOf ({ { "c.d", Value::ofTable (tableOf ({})) } })) } });
    EXPECT_EQ (writeDocument (root).value_or ("<failed>"), "[\"a b\"]\n\n[\"a b\".\"c.d\"]\n");
}

// The depth cases turn on one rule: a table may sit 16 levels below the root but must then be
// empty. So nested (16, nullopt) passes, while the same table with an entry fails, and an inline
// table at that depth follows the same rule. Integers and decimals count as different kinds, which
// makes [1, 1.5] a mixed array.
TEST (TomlWriter, RefusesWhatCannotBeWritten)
{
    const std::vector<std::pair<const char*, Table>> cases {
        { "empty array of tables", tableOf ({ { "t", Value::ofTables ({}) } }) },
        { "mixed array", tableOf ({ { "a", Value::ofArray ({ Value::ofInteger (1), Value::ofDecimal (decimal (15, 1)) }) } }) },
        { "array holding an array", tableOf ({ { "a", Value::ofArray ({ Value::ofArray ({}) }) } }) },
        { "array holding a table", tableOf ({ { "a", Value::ofArray ({ Value::ofTable (Table {}) }) } }) },
        { "invalid decimal in a section", tableOf ({ { "s", Value::ofTable (tableOf ({ { "d", Value::ofDecimal (decimal (1, 0)) } })) } }) },
        { "long string in an inline table", tableOf ({ { "s", Value::ofTable (tableOf ({ { "d", Value::ofString (std::string (65537, 'x')) } }, true)) } }) },
        { "entry 16 tables down", nested (16, Value::ofInteger (1)) },
        { "17 levels of empty tables", nested (17, std::nullopt) },
        { "inline table with an entry at depth 16", nested (15, Value::ofTable (tableOf ({ { "y", Value::ofInteger (1) } }, true))) },
    };
    for (const auto& [what, root] : cases)
    {
        EXPECT_FALSE (writeDocument (root)) << what;
        // The measure must refuse the same documents, or a caller would get a length for text that
        // cannot be written.
        Measure m;
        measureTable (m, root, {}, 0);
        EXPECT_TRUE (m.failed) << what;
    }

    EXPECT_TRUE (writeDocument (nested (16, std::nullopt)));
    EXPECT_TRUE (writeDocument (nested (15, Value::ofInteger (1))));
    EXPECT_TRUE (writeDocument (nested (15, Value::ofTable (tableOf ({}, true)))));
}

TEST (TomlWriter, ItemAndElementLimits)
{
    Table root;
    // A line here takes at most 15 bytes, as in "k65535 = 65535", so the whole text stays under 1
    // MiB and the item limit is the one being tested.
    for (int i = 0; i < 65536; ++i)
        root.insert ("k" + std::to_string (i), Value::ofInteger (i), {});
    EXPECT_TRUE (writeDocument (root));
    expectMeasureMatches (root);
    root.insert ("z", Value::ofInteger (0), {});
    EXPECT_FALSE (writeDocument (root));
    expectMeasureMatches (root);

    // Tables of an array count as items, as do the entries of inline tables.
    std::vector<Table> tables (65535, tableOf ({}, true));
    // 65535 tables and the entry "t" itself make exactly 65536 items.
    EXPECT_TRUE (writeDocument (tableOf ({ { "t", Value::ofTables (tables) } })));
    tables.push_back (tableOf ({}, true));
    EXPECT_FALSE (writeDocument (tableOf ({ { "t", Value::ofTables (tables) } })));

    // Array elements have a limit of their own and do not count as items, or the entry "a" would
    // already push this array over.
    std::vector<Value> elements (65536, Value::ofInteger (1));
    EXPECT_TRUE (writeDocument (tableOf ({ { "a", Value::ofArray (elements) } })));
    elements.push_back (Value::ofInteger (1));
    EXPECT_FALSE (writeDocument (tableOf ({ { "a", Value::ofArray (elements) } })));
}

TEST (TomlWriter, TextLimitIsOneMebibyte)
{
    // Nineteen long strings and a last one sized to end the text exactly at 1 MiB, or one
    // byte beyond it.
    const auto document = [] (std::size_t lastLength) {
        Table root;
        // Each string stays below the limit of 65536 bytes for a single string, so that only the
        // total length can fail.
        for (int i = 0; i < 19; ++i)
            root.insert ("k" + std::to_string (i), Value::ofString (std::string (52000, 's')), {});
        root.insert ("last", Value::ofString (std::string (lastLength, 's')), {});
        return root;
    };
    // Written with an empty last string to learn the fixed part of the length. The letters need no
    // escapes, so each one added makes the text exactly one byte longer.
    const auto base = writeDocument (document (0));
    ASSERT_TRUE (base);
    const std::size_t room = 1048576 - base->size();
    // If room were larger, the last string would be refused for its own length and the test would
    // prove nothing about the total.
    ASSERT_LE (room, 65536u);

    EXPECT_EQ (writeDocument (document (room)).value_or ("").size(), 1048576u);
    EXPECT_FALSE (writeDocument (document (room + 1)));
    expectMeasureMatches (document (room));
    expectMeasureMatches (document (room + 1));
}

// Gathers values whose written length differs from their stored length: 0x01 and 0x7F grow to six
// bytes, a backspace to two, while the tab and the accented letter stay as they are. The line end
// is raw in "ml" but two bytes in the inline table, and the mantissa -1 with 3 decimals becomes
// -0.001.
TEST (TomlWriter, MeasureCountsEscapesAndMultiLineQuotes)
{
    const auto root = tableOf ({
        { "ml", Value::ofString ("\"a\"\n\x01\\") },
        { "\x7F key", Value::ofString ("\b\t\xC3\xA9") },
        { "i", Value::ofTable (tableOf ({ { "s", Value::ofString ("x\ny") } }, true)) },
        { "d", Value::ofDecimal (decimal (-1, 3)) },
        { "n", Value::ofInteger (std::numeric_limits<std::int64_t>::min()) },
    });
    expectMeasureMatches (root);
}
} // namespace cabir::toml::test
