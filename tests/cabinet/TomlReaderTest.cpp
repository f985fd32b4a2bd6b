/*
 * Checks how Reader takes typed values out of a parsed table and what it reports about entries it
 * cannot take. Tests parse a short text through the fixture (one builds its table by hand), read
 * into variables that start with a known value, then compare both the variables and the ordered
 * list of issues. A refused or absent entry must leave its variable alone, so the starting values
 * show that nothing was written. The parse result and the issue list belong to the fixture because
 * readers, child readers included, work on them until the test ends.
 */
#include "TomlTestSupport.h"

#include "cabinet/TomlReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace cabir::toml::test
{
namespace
{
class TomlReaderTest : public testing::Test
{
protected:
    // The returned reference points into the result member, so another load in the same test would
    // replace the table that earlier readers look at. When parsing fails, the test is marked
    // failed and goes on with an empty table instead of a null pointer.
    const Table& load (const std::string& text)
    {
        result = parseText (text);
        const auto* root = std::get_if<Table> (&result);
        EXPECT_NE (root, nullptr) << describe (result);
        static const Table none;
        return root != nullptr ? *root : none;
    }

    // Passing true for tolerate shows only in unrecognised issues. Wrong types, missing keys and
    // values out of range are expected with tolerated 0 even then.
    Reader rootReader (const std::string& text, bool tolerate = true)
    {
        return Reader (load (text), issues, tolerate, {});
    }

    void expectIssues (const std::vector<Issue>& expected)
    {
        // Stops here on a different count, because the loop indexes both lists with the same i.
        ASSERT_EQ (issues.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i)
        {
            SCOPED_TRACE (i);
            EXPECT_EQ (issues[i].kind, expected[i].kind);
            EXPECT_EQ (issues[i].tolerated, expected[i].tolerated);
            EXPECT_EQ (issues[i].path, expected[i].path);
            EXPECT_EQ (issues[i].position, expected[i].position);
        }
    }

    ParseResult result;
    std::vector<Issue> issues;
};

const auto anyInt = Range<std::int64_t> {};
const auto anyNumber = Range<double> {};
} // namespace

TEST_F (TomlReaderTest, IntegersMustBeIntegersInRange)
{
    auto reader = rootReader ("a = 7\nb = 2.0\nc = -13\nd = \"5\"\n");
    std::int64_t a = 0, b = 11, c = 22, d = 33, missing = 44;
    reader.readInt ("a", a, Range<std::int64_t>::between (-12, 7), false);
    reader.readInt ("b", b, anyInt, false);
    reader.readInt ("c", c, Range<std::int64_t>::between (-12, 0), false);
    reader.readInt ("d", d, anyInt, true);
    reader.readInt ("missing", missing, anyInt, true);
    EXPECT_EQ (a, 7);
    EXPECT_EQ (b, 11);
    EXPECT_EQ (c, 22);
    EXPECT_EQ (d, 33);
    EXPECT_EQ (missing, 44);
    expectIssues ({ { Issue::wrongType, 0, "b", { 2, 5 } },
                    { Issue::outOfRange, 0, "c", { 3, 5 } },
                    { Issue::wrongType, 0, "d", { 4, 5 } } });
}

// A missing key has no position of its own, so its table's is used: 1:1 for the root, and 2:1 for
// mic, whose header follows an empty line.
TEST_F (TomlReaderTest, RequiredKeysAreReportedAtTheirTable)
{
    auto reader = rootReader ("\n[mic]\nx = 1\n");
    std::int64_t cabir = 5;
    std::string box = "kept";
    reader.readInt ("cabir", cabir, anyInt, false);
    reader.readString ("box", box, false);
    reader.readString ("speaker", box, true);
    auto mic = reader.child ("mic");
    ASSERT_TRUE (mic);
    mic->readString ("model", box, false);
    EXPECT_EQ (cabir, 5);
    EXPECT_EQ (box, "kept");
    expectIssues ({ { Issue::missing, 0, "cabir", { 1, 1 } },
                    { Issue::missing, 0, "box", { 1, 1 } },
                    { Issue::missing, 0, "mic.model", { 2, 1 } } });
}

// Even without a range there is a limit for integers: 900719925474099 is taken, while
// 1000000000000000 is out of range. Both ends of a given range belong to it, so 1.5 passes and
// 1.501 does not.
TEST_F (TomlReaderTest, NumbersTakeIntegersAndDecimals)
{
    auto reader = rootReader ("i = 1\nd = 0.500\nz = -0.000\nbig = 1000000000000000\nedge = 900719925474099\n"
                              "lo = -1.5\nhi = 1.5\nover = 1.501\ns = \"1\"\nb = true\n");
    const auto between = Range<double>::between (-1.5, 1.5);
    double i = 0, d = 0, z = 1, big = 3, edge = 0, lo = 0, hi = 0, over = 4, s = 5, b = 6, absent = 7;
    reader.readNumber ("i", i, anyNumber);
    reader.readNumber ("d", d, anyNumber);
    reader.readNumber ("z", z, anyNumber);
    reader.readNumber ("big", big, anyNumber);
    reader.readNumber ("edge", edge, anyNumber);
    reader.readNumber ("lo", lo, between);
    reader.readNumber ("hi", hi, between);
    reader.readNumber ("over", over, between);
    reader.readNumber ("s", s, anyNumber);
    reader.readNumber ("b", b, anyNumber);
    reader.readNumber ("absent", absent, anyNumber);

    EXPECT_EQ (i, 1.0);
    EXPECT_EQ (d, 0.5);
    EXPECT_EQ (z, 0.0);
    // Negative zero compares equal to 0.0, so only the sign bit shows that the minus survived.
    EXPECT_TRUE (std::signbit (z));
    EXPECT_EQ (big, 3.0);
    EXPECT_EQ (edge, 900719925474099.0);
    EXPECT_EQ (lo, -1.5);
    EXPECT_EQ (hi, 1.5);
    EXPECT_EQ (over, 4.0);
    EXPECT_EQ (s, 5.0);
    EXPECT_EQ (b, 6.0);
    EXPECT_EQ (absent, 7.0);
    expectIssues ({ { Issue::outOfRange, 0, "big", { 4, 7 } },
                    { Issue::outOfRange, 0, "over", { 8, 8 } },
                    { Issue::wrongType, 0, "s", { 9, 5 } },
                    { Issue::wrongType, 0, "b", { 10, 5 } } });
}

TEST_F (TomlReaderTest, NumbersFromInvalidDecimalsAreOutOfRange)
{
    // Code-built documents can hold decimals the parser never makes.
    Table root;
    Decimal d;
    d.mantissa = 5;
    d.decimals = 0;
    root.insert ("d", Value::ofDecimal (d, { 2, 3 }), {});
    Reader reader (root, issues, true, {});
    double out = 9;
    reader.readNumber ("d", out, anyNumber);
    EXPECT_EQ (out, 9.0);
    expectIssues ({ { Issue::outOfRange, 0, "d", { 2, 3 } } });
}

// The integer 0 does not count as false. An absent boolean keeps its value without an issue, as
// readBool has no argument for required keys.
TEST_F (TomlReaderTest, BooleansAndStrings)
{
    auto reader = rootReader ("on = true\noff = 0\nname = \"x\"\nnot_name = 1\n");
    bool on = false, off = true, absent = true;
    std::string name, notName = "kept";
    reader.readBool ("on", on);
    reader.readBool ("off", off);
    reader.readBool ("absent", absent);
    reader.readString ("name", name, false);
    reader.readString ("not_name", notName, false);
    EXPECT_TRUE (on);
    EXPECT_TRUE (off);
    EXPECT_TRUE (absent);
    EXPECT_EQ (name, "x");
    EXPECT_EQ (notName, "kept");
    expectIssues ({ { Issue::wrongType, 0, "off", { 2, 7 } }, { Issue::wrongType, 0, "not_name", { 4, 12 } } });
}

// The header creates eq implicitly, and each child adds its key to the dotted path, with "a b"
// quoted. Looking up mic counts as reading it even though it is no table, and so does reading q,
// whose 30 exceeds 20. The finish calls therefore add only the one key that nobody asked for.
TEST_F (TomlReaderTest, ChildReadersBuildPathsAndShareTheList)
{
    auto reader = rootReader ("mic = 3\n[eq.bell2]\nq = 30\n\"a b\" = 1\n", false);
    EXPECT_FALSE (reader.child ("mic"));
    auto eq = reader.child ("eq");
    ASSERT_TRUE (eq);
    auto bell = eq->child ("bell2");
    ASSERT_TRUE (bell);
    double q = 1;
    bell->readNumber ("q", q, Range<double>::between (0.1, 20));
    bell->finish();
    eq->finish();
    reader.finish();
    EXPECT_EQ (q, 1.0);
    expectIssues ({ { Issue::wrongType, 0, "mic", { 1, 7 } },
                    { Issue::outOfRange, 0, "eq.bell2.q", { 3, 5 } },
                    { Issue::unrecognised, 0, "eq.bell2.\"a b\"", { 4, 1 } } });
}

TEST_F (TomlReaderTest, FinishReportsUnreadKeysOnceWithTheTolerance)
{
    auto reader = rootReader ("name = \"n\"\ncabir = 1\nstyle = \"s\"\n[mic.a]\non = true\nextra = 1\n[eq]\n");
    std::int64_t cabir = 0;
    reader.readInt ("cabir", cabir, anyInt, false);
    auto mic = reader.child ("mic");
    ASSERT_TRUE (mic);
    auto a = mic->child ("a");
    ASSERT_TRUE (a);
    bool on = false;
    a->readBool ("on", on);
    a->finish();
    // A second finish must add nothing to the list.
    a->finish();
    mic->finish();
    reader.find ("eq", true); // looked up only: counts as known
    // The root finishes after its children, so mic.a.extra comes before name and style in the
    // expected list.
    reader.finish();
    reader.finish();
    EXPECT_EQ (cabir, 1);
    EXPECT_TRUE (on);
    expectIssues ({ { Issue::unrecognised, 1, "mic.a.extra", { 6, 1 } },
                    { Issue::unrecognised, 1, "name", { 1, 1 } },
                    { Issue::unrecognised, 1, "style", { 3, 1 } } });
}
} // namespace cabir::toml::test
