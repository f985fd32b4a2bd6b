/*
 * Checks the parser from the outside: which tree a text gives, or which error kind is reported at
 * which line and column. Accepted texts are compared through their dumps, refused ones through a
 * table of cases. The limits are tested in pairs, with a text that just fits and one that goes a
 * step beyond, so moving a limit means changing both. The last tests look at what the dump does
 * not show, namely source positions and how tables were made, and at texts cut at each byte.
 */
#include "TomlCorpus.h"
#include "TomlTestSupport.h"

#include "cabinet/TomlParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cabir::toml::test
{
namespace
{
// One refused text with its expected error. The kind is the bare number the parser reports, so
// renumbering the error kinds means going through this list. Line and column count from one.
struct Malformed
{
    std::string text;
    std::uint32_t kind;
    std::uint32_t line;
    std::uint32_t column;
};

std::string repeated (const std::string& piece, std::size_t times)
{
    std::string out;
    // Some tests ask for tens of thousands of pieces, so the space is taken once.
    out.reserve (piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

// "a.a.a...": the given count of key parts.
std::string dottedKey (std::size_t parts)
{
    // The first part is already there, so the loop adds one fewer than asked: 17 parts give 33
    // characters, the last part at column 33.
    std::string key = "a";
    for (std::size_t i = 1; i < parts; ++i)
        key += ".a";
    return key;
}

// Parses the text and compares kind, line and column one by one, so that a wrong place is reported
// apart from a wrong kind.
void expectError (const std::string& text, std::uint32_t kind, std::uint32_t line, std::uint32_t column)
{
    const auto result = parseText (text);
    const auto* error = std::get_if<ParseError> (&result);
    // A failed ASSERT leaves only this helper, not the test that called it, so the remaining cases
    // still run. It also keeps the null pointer from being read below.
    ASSERT_NE (error, nullptr) << "parsed: " << describe (result);
    EXPECT_EQ (error->kind, kind);
    EXPECT_EQ (error->line, line);
    EXPECT_EQ (error->column, column);
}

// Returns a reference into the given result, so the caller has to keep that result in a variable
// of its own. Passing a temporary would leave the reference dangling.
const Table& expectParsed (const ParseResult& result)
{
    // Stands in when the text was refused; it is static so that the returned reference outlives
    // the call.
    static const Table none;
    const auto* root = std::get_if<Table> (&result);
    EXPECT_NE (root, nullptr) << describe (result);
    return root != nullptr ? *root : none;
}
} // namespace

TEST (TomlParser, ValidDocumentsGiveTheirModel)
{
    for (const auto& sample : validSamples())
    {
        SCOPED_TRACE (sample.text);
        // The prefix makes accepted and refused results distinct, and comparing strings puts the
        // whole tree into the failure message.
        EXPECT_EQ (describe (parseText (sample.text)), "ok " + sample.model);
    }
}

TEST (TomlParser, MalformedInputsGiveTheFirstErrorWithItsPlace)
{
    // The place depends on the error. A bad number is reported at its first character, so 1__0
    // after "a = " gives column 5; a bad escape at its backslash; an unclosed string where it
    // breaks off, so the eight characters of a = "abc give column 9. Kinds 26 to 28 separate a
    // repeated key, a table defined twice and a path through something that cannot be extended.
    // The byte order mark is a literal of its own because the hex escape would otherwise swallow
    // the letter a.
    const std::vector<Malformed> cases {
        // Bytes no text may hold; the pre-scan finds them before anything is parsed.
        { "\xEF\xBB\xBF" "a = 1\n", 2, 1, 1 },
        { "a = \"\xC3\"\n", 3, 1, 6 },
        { "a = \"\xC0\x80\"\n", 3, 1, 6 },
        { "a = \"\xED\xA0\x80\"\n", 3, 1, 6 },
        { "a = \"\xF4\x90\x80\x80\"\n", 3, 1, 6 },
        { "a = 1 # \xE2\x82", 3, 1, 9 },
        { "a = 1\x01", 4, 1, 6 },
        { "a = \"\x7F\"", 4, 1, 6 },
        { "a = \"x\x1B\"", 4, 1, 7 },
        { "a = 1\rb = 2\n", 5, 1, 6 },
        { "a = 1\n\r", 5, 2, 1 },
        { "a = ?\n\x01", 11, 1, 5 },          // the parser's earlier error wins
        { "x = 1\n\xC3\xA9 = \x01", 6, 2, 1 }, // also when the refused byte follows on its line
        // Keys.
        { "a = 1\n= 2\n", 6, 2, 1 },
        { "[ [a]]\n", 6, 1, 3 },
        { "[a.]\n", 6, 1, 4 },
        { "a = { b = 1, }\n", 6, 1, 14 },
        { repeated ("k", 257) + " = 1\n", 7, 1, 257 },
        { "\"" + repeated ("k", 257) + "\" = 1\n", 7, 1, 258 },
        { dottedKey (17) + " = 1\n", 8, 1, 33 },
        { "[" + dottedKey (16) + "]\nx = 1\n", 8, 2, 1 },
        { "a 1\n", 9, 1, 3 },
        { "a", 9, 1, 2 },
        { "a = { b c }\n", 9, 1, 9 },
        // Values.
        { "a =", 10, 1, 4 },
        { "a = # nothing\n", 10, 1, 5 },
        { "a = ]\n", 10, 1, 5 },
        { "a = [,]\n", 10, 1, 6 },
        { "a = x\n", 11, 1, 5 },
        { "a = .5\n", 11, 1, 5 },
        { "a = _1\n", 11, 1, 5 },
        { "a = inf\n", 11, 1, 5 },
        { "a = nan\n", 11, 1, 5 },
        { "a = 'literal'\n", 11, 1, 5 },
        { "a = [[1]]\n", 11, 1, 6 },
        // Strings.
        { "a = \"abc", 12, 1, 9 },
        { "a = \"ab\ncd\"\n", 12, 1, 8 },
        { "a = \"ab\r\ncd\"\n", 12, 1, 8 },
        { "a = \"\"\"abc\n", 12, 2, 1 },
        { "a = \"ab\\", 12, 1, 9 },
        { "\"key\nx\" = 1\n", 12, 1, 5 },
        { "a = \"\\q\"\n", 14, 1, 6 },
        { "a = \"x\\ \"\n", 14, 1, 7 },
        { "a = \"\"\"x\\  y\"\"\"\n", 14, 1, 9 },
        { "a = \"\\uD800\"\n", 15, 1, 6 },
        { "a = \"\\uDFFF\"\n", 15, 1, 6 },
        { "a = \"\\U00110000\"\n", 15, 1, 6 },
        { "a = \"\\u12\"\n", 15, 1, 6 },
        { "a = \"\\uZZZZ\"\n", 15, 1, 6 },
        { "a = \"\\u00", 15, 1, 6 },
        // Numbers and words.
        { "a = 1__0\n", 16, 1, 5 },
        { "a = 1_\n", 16, 1, 5 },
        { "a = 01\n", 16, 1, 5 },
        { "a = 1.\n", 16, 1, 5 },
        { "a = +\n", 16, 1, 5 },
        { "a = -\n", 16, 1, 5 },
        { "a = 1e3\n", 16, 1, 5 },
        { "a = 0x10\n", 16, 1, 5 },
        { "a = 0o17\n", 16, 1, 5 },
        { "a = 1.5.2\n", 16, 1, 5 },
        { "a = 1_.5\n", 16, 1, 5 },
        { "a = 1._5\n", 16, 1, 5 },
        { "a = +inf\n", 16, 1, 5 },
        { "a = 1979-05-27\n", 16, 1, 5 },
        { "a = tru\n", 16, 1, 5 },
        { "a = trueish\n", 16, 1, 5 },
        { "a = 9223372036854775808\n", 17, 1, 5 },
        { "a = -9223372036854775809\n", 17, 1, 5 },
        { "a = 99999999999999999999999\n", 17, 1, 5 },
        { "a = 0.1234567890\n", 18, 1, 5 },
        { "a = 9007199254740.993\n", 19, 1, 5 },
        { "a = 99999999999999999999.5\n", 19, 1, 5 },
        // Arrays.
        { "a = [1 2]\n", 20, 1, 8 },
        { "a = [1,\n", 21, 2, 1 },
        { "a = [1", 21, 1, 7 },
        { "a = [1, 1.5]\n", 22, 1, 9 },
        { "a = [1, \"x\"]\n", 22, 1, 9 },
        { "a = [{}, 1]\n", 22, 1, 10 },
        { "a = [1, {}]\n", 22, 1, 9 },
        // Headers and line ends.
        { "[a\n", 24, 1, 3 },
        { "[[a]\n", 24, 1, 5 },
        { "[a] x\n", 25, 1, 5 },
        { "[a]]\n", 25, 1, 4 },
        { "a = 1 2\n", 25, 1, 7 },
        { "a = \"\"\"x\"\"\"\"\"\"\n", 25, 1, 14 },
        // Redefinitions.
        { "x = 1\nx = 2\n", 26, 2, 1 },
        { "a = {x = 1, x = 2}\n", 26, 1, 13 },
        { "a = {x = 1}\na = 2\n", 26, 2, 1 },
        { "t = [{x = 1}]\nt = 2\n", 26, 2, 1 },
        { "[a]\n[a]\n", 27, 2, 2 },
        { "a.b = 1\n[a]\n", 27, 2, 2 },
        { "[a.b]\nc = 1\n[a]\nb.d = 1\n", 27, 4, 1 },
        { "[a]\nb.c = 1\n[a.b]\n", 27, 3, 4 },
        { "a = {x = 1}\na.y = 2\n", 28, 2, 1 },
        { "t = [{x = 1}]\n[[t]]\n", 28, 2, 3 },
        { "[[a.t]]\n[a]\nt.x = 1\n", 28, 3, 1 },
        { "[[t]]\n[t]\n", 28, 2, 2 },
        { "a = 1\n[a]\n", 28, 2, 2 },
        { "a = 1\na.b = 2\n", 28, 2, 1 },
        { "a = [1]\n[[a]]\n", 28, 2, 3 },
        { "[a]\nb = 1\n[a.b.c]\n", 28, 3, 4 },
        { "[a]\nb = 1\n\n[a]\n", 27, 4, 2 },
        { "[a]\nb = {}\n[a.b]\n", 28, 3, 4 },
        // Inline tables.
        { "a = { b = 1", 30, 1, 12 },
        { "a = {\nb = 1}\n", 30, 1, 6 },
        { "a = { b = 1 # c }\n", 30, 1, 13 },
        { "a = { b\n= 1}\n", 30, 1, 8 },
        { "a = { b = \n1 }\n", 30, 1, 11 },
        { "a = { b = 1,\n c = 2 }\n", 30, 1, 13 },
        { "a = { b = 1 c = 2 }\n", 31, 1, 13 },
        // Columns count characters, not bytes.
        { "\"\xC3\xA9\" = 1 x\n", 25, 1, 9 },
    };

    for (const auto& c : cases)
    {
        // Keeps the texts with 257-character keys from flooding the failure message.
        SCOPED_TRACE (c.text.size() < 80 ? c.text : c.text.substr (0, 80) + "...");
        expectError (c.text, c.kind, c.line, c.column);
    }
}

TEST (TomlParser, InputSizeLimitIsOneMebibyte)
{
    // Comment lines up to exactly 1 MiB parse; one byte more is refused at byte 1048576.
    const std::string line = "#" + repeated ("x", 1022) + "\n"; // 1024 bytes
    // 1024 lines of 1024 bytes give 1048576 bytes, the largest size accepted.
    auto text = repeated (line, 1024);
    ASSERT_EQ (text.size(), 1048576u);
    EXPECT_EQ (describe (parseText (text)), "ok {}");

    text += "a";
    expectError (text, 1, 1025, 1);

    // The same limit holds for a text that refuses a byte far before the end.
    text[0] = '\x01';
    expectError (text, 1, 1025, 1);
}

TEST (TomlParser, ADocumentThatWouldWriteBeyondTheLimitIsRefusedAtTheEnd)
{
    // Written back, "1," becomes "1, ": six full arrays of 65536 fit the input but not the
    // writer's 1 MiB; five fit both.
    const auto arrays = [] (int count) {
        // 65535 repeats and the final 1 make 65536 elements, the most one array may hold, so no
        // other limit is hit first.
        const std::string array = "[" + repeated ("1,", 65535) + "1]\n";
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "a" + std::to_string (i) + " = " + array;
        return text;
    };
    // Makes sure the refusal below cannot come from the input size: six lines of 131079 bytes are
    // 786474 bytes.
    ASSERT_LT (arrays (6).size(), 1048576u);
    // Written back, a line takes 196614 bytes, so six need 1179684 and five 983070, against a
    // limit of 1048576. The error is placed after the last line, as the whole document has been
    // read by then.
    expectError (arrays (6), 1, 7, 1);
    EXPECT_TRUE (std::holds_alternative<Table> (parseText (arrays (5))));
}

TEST (TomlParser, KeyAndStringLengthLimits)
{
    EXPECT_TRUE (std::holds_alternative<Table> (parseText (repeated ("k", 256) + " = 1\n")));
    // The limit counts decoded bytes: 128 escapes take 768 characters in the text but only 256
    // bytes in the key.
    EXPECT_TRUE (std::holds_alternative<Table> (parseText ("\"" + repeated ("\\u00e9", 128) + "\" = 1\n")));
    // The quote is column 1 and the escapes fill columns 2 to 769, so the x that makes 257 bytes
    // is at 770.
    expectError ("\"" + repeated ("\\u00e9", 128) + "x\" = 1\n", 7, 1, 770);

    const auto longString = repeated ("s", 65536);
    EXPECT_TRUE (std::holds_alternative<Table> (parseText ("a = \"" + longString + "\"\n")));
    // The content starts at column 6, so the 65536 allowed characters end at 65541 and the next
    // one is refused.
    expectError ("a = \"" + longString + "s\"\n", 13, 1, 65542);
    // Escapes count by their decoded bytes: the last two bytes of an e-acute cross the limit.
    expectError ("a = \"" + repeated ("s", 65535) + "\\u00E9\"\n", 13, 1, 65541);
    expectError ("a = \"\"\"\n" + longString + "\n\"\"\"\n", 13, 2, 65537);
}

TEST (TomlParser, KeyNestingLimitIsSixteenParts)
{
    EXPECT_TRUE (std::holds_alternative<Table> (parseText (dottedKey (16) + " = 1\n")));
    // Header parts and key parts are added up: 15 + 1 is just within the limit.
    EXPECT_TRUE (std::holds_alternative<Table> (parseText ("[" + dottedKey (15) + "]\nx = 1\n")));
    EXPECT_TRUE (std::holds_alternative<Table> (parseText ("[" + dottedKey (16) + "]\n")));
    // An empty inline table adds no level, since only key parts are counted.
    EXPECT_TRUE (std::holds_alternative<Table> (parseText ("[" + dottedKey (15) + "]\nx = {}\n")));
    expectError ("[" + dottedKey (17) + "]\n", 8, 1, 34);
    // The header gives 15 parts and x the 16th, so y is the 17th and is refused at its own column.
    expectError ("[" + dottedKey (15) + "]\nx = { y = 1 }\n", 8, 2, 7);
    // The array adds no level of its own: 14 header parts, then x, y and z make 17.
    expectError ("[" + dottedKey (14) + "]\nx = [{ y = { z = 1 } }]\n", 8, 2, 14);
}

TEST (TomlParser, ItemLimitCountsEntriesAndTables)
{
    std::string keys;
    for (int i = 0; i < 65536; ++i)
        keys += "k" + std::to_string (i) + "=1\n";
    EXPECT_TRUE (std::holds_alternative<Table> (parseText (keys)));
    expectError (keys + "z=1\n", 29, 65537, 1);

    // The array key counts too: 65535 tables and their key fill the document.
    const auto tables = [] (std::size_t n) { return "t = [" + repeated ("{},", n - 1) + "{}]\n"; };
    EXPECT_TRUE (std::holds_alternative<Table> (parseText (tables (65535))));
    // The excess is reported at the key t, not at the table that went over.
    expectError (tables (65536), 29, 1, 1);

    std::string headers;
    for (int i = 0; i < 65535; ++i)
        headers += "[[t]]\n";
    // 65535 headers add as many tables, and the key t made by the first of them is the last item
    // allowed.
    EXPECT_TRUE (std::holds_alternative<Table> (parseText (headers)));
    // Here the place is the name inside the header that goes over, which is column 3 after the two
    // brackets.
    expectError (headers + "[[t]]\n", 29, 65536, 3);
}

TEST (TomlParser, ArrayElementLimit)
{
    // Leaves a comma after the last element, which is allowed and does not count as another
    // element.
    const auto array = [] (std::size_t n) { return "a = [" + repeated ("1,", n) + "]\n"; };
    EXPECT_TRUE (std::holds_alternative<Table> (parseText (array (65536))));
    // The first element is at column 6 and each takes two characters, so element 65537 is at 6 + 2
    // * 65536.
    expectError (array (65537), 23, 1, 6 + 2 * 65536);
    // This text would break the item limit too. The array limit has to be reported first, at the
    // element itself.
    expectError ("t = [" + repeated ("{},", 65537) + "]\n", 23, 1, 6 + 3 * 65536);
}

TEST (TomlParser, PositionsOfKeysValuesAndTables)
{
    // Mixes the ways a table can come about, because each takes its position from a different
    // place. The accented key is two bytes but one column, which puts its value at column 7 and
    // not 8.
    const std::string text = "\"\xC3\xA9\" = 1\n"
                             "[a . b]\n"
                             "  c = \"x\"\n"
                             "[[t]]\n"
                             "[[t]]\n"
                             "d.e = [1]\n";
    const auto result = parseText (text);
    const auto& root = expectParsed (result);
    ASSERT_EQ (root.size(), 3u);
    EXPECT_EQ (root.position, (Position { 1, 1 }));

    const auto& accented = root.entries()[0];
    EXPECT_EQ (accented.keyPosition, (Position { 1, 1 }));
    EXPECT_EQ (accented.value.position, (Position { 1, 7 }));

    const auto& a = root.entries()[1];
    EXPECT_EQ (a.keyPosition, (Position { 2, 2 }));
    EXPECT_EQ (a.value.asTable().position, (Position { 2, 2 })); // made by the header's path
    const auto& b = a.value.asTable().entries()[0];
    EXPECT_EQ (b.keyPosition, (Position { 2, 6 }));
    // A table with its own header is placed at the opening bracket, while a, which is only on the
    // path, is placed at its name.
    EXPECT_EQ (b.value.asTable().position, (Position { 2, 1 })); // its own header
    const auto& c = b.value.asTable().entries()[0];
    EXPECT_EQ (c.keyPosition, (Position { 3, 3 }));
    EXPECT_EQ (c.value.position, (Position { 3, 7 }));

    const auto& tables = root.entries()[2].value.asTables();
    ASSERT_EQ (tables.size(), 2u);
    EXPECT_EQ (tables[0].position, (Position { 4, 1 }));
    // Each [[t]] header starts a new table with its own position, and the keys after it go to the
    // newest one.
    EXPECT_EQ (tables[1].position, (Position { 5, 1 }));
    const auto& d = tables[1].entries()[0];
    EXPECT_EQ (d.keyPosition, (Position { 6, 1 }));
    // A table made by a dotted key has no bracket, so it takes the position of its key part.
    EXPECT_EQ (d.value.asTable().position, (Position { 6, 1 }));
    EXPECT_EQ (d.value.asTable().entries()[0].value.position, (Position { 6, 7 }));
}

TEST (TomlParser, TablesRememberHowTheyWereMade)
{
    const auto result = parseText ("[a.b]\n[c]\nd.e = 1\nf = { g = 1 }\n");
    const auto& root = expectParsed (result);
    const auto& a = root.find ("a")->asTable();
    // Made only as a step on the way to b, which is why a later [a] header may still define it, as
    // a corpus sample shows.
    EXPECT_EQ (a.state, TableState::implicit);
    EXPECT_EQ (a.find ("b")->asTable().state, TableState::header);
    const auto& c = root.find ("c")->asTable();
    EXPECT_EQ (c.state, TableState::header);
    // A table made by a dotted key is already defined, so a header for it is refused with kind 27
    // in the table of malformed texts.
    EXPECT_EQ (c.find ("d")->asTable().state, TableState::dotted);
    EXPECT_FALSE (c.find ("d")->asTable().isInline);
    // An inline table is complete once written; extending it later is refused with kind 28.
    EXPECT_EQ (c.find ("f")->asTable().state, TableState::inlined);
    EXPECT_TRUE (c.find ("f")->asTable().isInline);
}

TEST (TomlParser, NeverReadsPastTheBytesItWasGiven)
{
    // The text sits at the end of an exact-size buffer, so a read past it would be caught
    // by the sanitizers; cut texts end in every state of the parser.
    const std::string text = "a = \"\"\"x\\\n\"\"\"\nb = [1, { c = \"\\u00E9\" }]\n[[t]]\nd = -1.5\n";
    // The loop includes the full size, so the uncut text is run as well.
    for (std::size_t cut = 0; cut <= text.size(); ++cut)
    {
        // A new buffer for each cut places the end of the data at the end of its storage. Parsing
        // a prefix of the string in place would hide an overrun, as the following bytes would
        // still be readable.
        std::vector<char> bytes (text.begin(), text.begin() + static_cast<std::ptrdiff_t> (cut));
        const auto result = parse (bytes.data(), bytes.size());
        // Some cuts are valid documents, for instance at the end of a finished line, so only
        // refused ones have a line to check.
        if (const auto* e = std::get_if<ParseError> (&result))
        {
            EXPECT_GE (e->line, 1u);
        }
    }
    // A null pointer with length zero counts as an empty document, so the parser must not touch
    // the pointer before looking at the length.
    EXPECT_TRUE (std::holds_alternative<Table> (parse (nullptr, 0)));
}
} // namespace cabir::toml::test
