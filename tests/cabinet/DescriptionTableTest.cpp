/*
 * Pins down how description text becomes sections, how options and inheritance combine them, and
 * how single values are read. Most tests follow the same road: a small text goes through
 * parseTable, which also applies the options, then resolve gathers the keys of one section with
 * those of its parents, and valueOf looks at the result. The value readers are tried on hand-made
 * keys, and the lint on text with known slips. A last test sends random text through parsing,
 * resolving and linting.
 */
#include "cabinet/DescriptionTable.h"

#include <gtest/gtest.h>

#include <random>

using namespace cabir::synth;

namespace
{
// A key that is absent shows up as a marker text, which keeps it apart from a key with an empty
// value and makes a failed comparison readable.
std::string valueOf (const Keys& keys, const std::string& key)
{
    const auto it = keys.find (key);
    return it == keys.end() ? "<missing>" : it->second;
}
} // namespace

TEST (DescriptionText, LinesAreReadAsHeadersKeysOrNothing)
{
    const auto table = parseTable ("orphan = 1\n"
                                   "[first]   # a comment after the header\n"
                                   "a = 1 # a comment after the value\n"
                                   "\tb\t=\t two words \r\n"
                                   "not a key line\n"
                                   "a = 2\n"
                                   "c = x = y\n"
                                   "  [ second ]  \n"
                                   "d=4"); // a last line without a line feed

    ASSERT_EQ (table.size(), 2u);
    EXPECT_EQ (table[0].first, "first");
    EXPECT_EQ (table[1].first, "second");
    const auto& first = table[0].second;
    // Only a, b and c are left: the orphan line came before any header, and the line without an
    // equals sign is no key.
    EXPECT_EQ (first.size(), 3u);
    EXPECT_EQ (valueOf (first, "a"), "2") << "the last line of a repeated key wins";
    EXPECT_EQ (valueOf (first, "b"), "two words") << "tabs, spaces and the carriage return are trimmed";
    EXPECT_EQ (valueOf (first, "c"), "x = y") << "split at the first =";
    EXPECT_EQ (valueOf (table[1].second, "d"), "4");
}

TEST (DescriptionText, SectionsOfTheSameNameStaySeparateAndBothResolve)
{
    const auto table = parseTable ("[p]\nx = from-parent\ny = p\n[s]\nx = first\n[s]\ninherit = p\nz = 3\n");
    ASSERT_EQ (table.size(), 3u);
    // Both sections named s are taken in order. The first sets x to first, then the second brings
    // in its parent p, whose x replaces it.
    const auto keys = resolve (table, "s");
    // The second section's parent is laid over the first section's own keys.
    EXPECT_EQ (valueOf (keys, "x"), "from-parent");
    EXPECT_EQ (valueOf (keys, "z"), "3");
}

TEST (DescriptionText, OptionsOverlayTheirTargetUnlessSwitchedOff)
{
    // The edge section has no cap_top of its own, so the value it resolves to shows whether the
    // option changed the cap section before inheritance was followed.
    const std::string text = "[4x12-closed cap]\ncap_top = -22/8500/11000/0.7\nseed = 1\n"
                             "[4x12-closed edge]\ninherit = 4x12-closed cap\n"
                             "[option air: 4x12-closed cap]\nlabel = 4X12 AIR\ncap_top = -22/6500/11000/0.7\n"
                             "[option nothing]\nk = 1\n"
                             "[Option big: 4x12-closed cap]\nseed = 9\n"
                             "[option ghost: no-such-section]\nseed = 7\n";

    const auto on = parseTable (text);
    // Six headers go in; air and ghost are taken out as options, ghost without effect because its
    // target does not exist.
    ASSERT_EQ (on.size(), 4u) << "options leave the table; a name without ':' or with a capital O does not";
    EXPECT_EQ (on[2].first, "option nothing");
    EXPECT_EQ (on[3].first, "Option big: 4x12-closed cap");
    EXPECT_EQ (valueOf (resolve (on, "4x12-closed edge"), "cap_top"), "-22/6500/11000/0.7");
    EXPECT_EQ (valueOf (resolve (on, "4x12-closed cap"), "label"), "<missing>") << "the label is never copied";
    // The seed stays 1, so neither the 9 under the capital O nor the 7 of the ghost option reached
    // this section.
    EXPECT_EQ (valueOf (resolve (on, "4x12-closed cap"), "seed"), "1");

    // Options are switched off by the name before the colon. With air off the cap keeps its 8500,
    // and the edge inherits that.
    const auto off = parseTable (text, { "air" });
    EXPECT_EQ (valueOf (resolve (off, "4x12-closed edge"), "cap_top"), "-22/8500/11000/0.7");
}

TEST (DescriptionText, InheritanceLaysParentsUnderOwnKeys)
{
    const auto table = parseTable ("[a]\nk = a\nonly-a = 1\n"
                                   "[b]\nk = b\n"
                                   "[own]\nk = own\ninherit = a, b\n"
                                   "[later-wins]\ninherit = a, b\n"
                                   "[gaps]\ninherit = a,, ,missing, b\n"
                                   "[tab]\ninherit = a,\tb\n"
                                   "[self]\ninherit = self\nk = self\n"
                                   "[loop1]\ninherit = loop2\nk1 = 1\n[loop2]\ninherit = loop1\nk2 = 2\n");

    EXPECT_EQ (valueOf (resolve (table, "own"), "k"), "own") << "own keys win wherever the inherit line stands";
    // Parents are laid down from left to right, so b replaces the k of a, while only-a survives
    // because b does not set it.
    EXPECT_EQ (valueOf (resolve (table, "later-wins"), "k"), "b");
    EXPECT_EQ (valueOf (resolve (table, "later-wins"), "only-a"), "1");
    EXPECT_EQ (valueOf (resolve (table, "gaps"), "k"), "b") << "empty parts and unknown parents add nothing";
    // The second parent is looked up with its leading tab, no section has that name, and k keeps
    // the value from a.
    EXPECT_EQ (valueOf (resolve (table, "tab"), "k"), "a") << "a tab stays part of the parent's name";
    EXPECT_EQ (valueOf (resolve (table, "self"), "k"), "self");
    // Two sections that inherit each other must end with the keys of both instead of going round
    // for ever.
    const auto loop = resolve (table, "loop1");
    EXPECT_EQ (valueOf (loop, "k1"), "1");
    EXPECT_EQ (valueOf (loop, "k2"), "2");
    EXPECT_TRUE (resolve (table, "nobody").empty());
}

TEST (DescriptionText, InheritanceStopsAtDepthSeven)
{
    // Section sN inherits sN+1; only s0..s8 contribute (s8 with its own keys, no parents).
    std::string text;
    // Each section carries a key with its own number, so the keys found tell how deep the walk
    // went. The chain runs to s11, well past the limit, so it is the limit and not the end of the
    // text that stops it.
    for (int i = 0; i < 12; ++i)
        text += "[s" + std::to_string (i) + "]\ninherit = s" + std::to_string (i + 1) + "\nk" + std::to_string (i) + " = 1\n";
    const auto keys = resolve (parseTable (text), "s0");
    EXPECT_EQ (valueOf (keys, "k8"), "1");
    EXPECT_EQ (valueOf (keys, "k9"), "<missing>");
}

TEST (DescriptionText, ASectionReachedByManyPathsIsResolvedOnceAndKeepsTheDepthLimit)
{
    // Each level names the next one sixteen times: 16^8 paths through the graph, which a
    // resolver that walks every path would never finish.
    std::string text;
    for (int i = 0; i < 12; ++i)
    {
        std::string parents;
        for (int k = 0; k < 16; ++k)
            parents += (k > 0 ? ", f" : "f") + std::to_string (i + 1);
        text += "[f" + std::to_string (i) + "]\ninherit = " + parents + "\nk" + std::to_string (i) + " = 1\n";
    }
    // f3 is reached at depth 4 through f0 and at depth 1 directly; the shallower road goes
    // three levels further down.
    text += "[top]\ninherit = f0, f3\n";
    const auto table = parseTable (text);

    const auto keys = resolve (table, "f0");
    EXPECT_EQ (valueOf (keys, "k8"), "1");
    EXPECT_EQ (valueOf (keys, "k9"), "<missing>");

    // From top, f0 and f3 are both at depth 1. Through f0 the walk would reach f7 at depth 8,
    // while from f3 directly it reaches f10. A resolver that remembers f3 from its first visit at
    // depth 4 and does not go down again would lose k8 to k10.
    const auto both = resolve (table, "top");
    EXPECT_EQ (valueOf (both, "k0"), "1");
    EXPECT_EQ (valueOf (both, "k10"), "1");
    EXPECT_EQ (valueOf (both, "k11"), "<missing>");
}

TEST (DescriptionText, ValueReaders)
{
    // The longest leading part that forms a number counts and the rest is ignored, so -1.5e2xyz is
    // -150 and an exponent without digits is dropped. Words read as 0, inf included, which strtod
    // would take as infinity.
    EXPECT_DOUBLE_EQ (parseNumber ("  -1.5e2xyz"), -150.0);
    EXPECT_DOUBLE_EQ (parseNumber ("+4."), 4.0);
    EXPECT_DOUBLE_EQ (parseNumber (".25"), 0.25);
    EXPECT_DOUBLE_EQ (parseNumber ("3e"), 3.0);
    EXPECT_DOUBLE_EQ (parseNumber ("inf"), 0.0);
    EXPECT_DOUBLE_EQ (parseNumber ("abc"), 0.0);
    EXPECT_EQ (readNumbers ("46, 0.38, 60"), (std::vector<double> { 46, 0.38, 60 }));
    EXPECT_EQ (readNumbers ("80/1/3, 450/0.8/-5"), (std::vector<double> { 80, 1, 3, 450, 0.8, -5 }));
    // The first token is 1, a tab and 2, and reading stops at the tab, so the 2 is lost.
    EXPECT_EQ (readNumbers ("1\t2,x"), (std::vector<double> { 1, 0 })) << "a tab is no separator; a bad token reads 0";
    EXPECT_TRUE (readNumbers ("").empty());

    const Keys keys { { "pairs", "1/2, 3/4, 5" }, { "triples", "1/2/3, 4" }, { "none", "none" }, { "empty", "" },
                      { "range", "-0.5..0.5" }, { "single", "900" }, { "n", "" }, { "i", "-7.9" } };
    // Groups are cut from the flat list of numbers and an incomplete last group is dropped: five
    // numbers give two pairs, and 1/2/3, 4 gives two pairs but one triple.
    EXPECT_EQ (readPairs (keys, "pairs").size(), 2u);
    EXPECT_EQ (readPairs (keys, "triples").size(), 2u);
    EXPECT_EQ (readTriples (keys, "triples").size(), 1u);
    EXPECT_TRUE (readTriples (keys, "none").empty());
    EXPECT_TRUE (readPairs (keys, "missing").empty());
    EXPECT_EQ (readRange (keys, "range", 1, 2), std::make_pair (-0.5, 0.5));
    EXPECT_EQ (readRange (keys, "single", 1, 2), std::make_pair (900.0, 900.0));
    // For a range the defaults stand in for a missing key only; an empty value reads as 0 to 0,
    // unlike readNumber below, which takes its default.
    EXPECT_EQ (readRange (keys, "empty", 1, 2), std::make_pair (0.0, 0.0));
    EXPECT_EQ (readRange (keys, "missing", 1, 2), std::make_pair (1.0, 2.0));
    EXPECT_DOUBLE_EQ (readNumber (keys, "n", 5.0), 5.0) << "an empty value takes the default";
    // The fraction is cut off towards zero; rounding down would give -8.
    EXPECT_EQ (readInteger (keys, "i", 0), -7);
}

TEST (DescriptionText, LintNamesWhatTheParserSkips)
{
    const auto notes = lintDescription ("stray = 1\n[a]\ninherit = ghost\nk = 1\nk = 2\njunk\n[a]\n[option x: nowhere]\nq = 1\n");
    // The vectors are compared whole, so the order is fixed as well as the wording: first the
    // notes tied to a line, counted from 1, then those about names that no section defines.
    const std::vector<std::string> expected {
        "line 1: key \"stray\" stands before the first section and is ignored",
        "line 5: key \"k\" is set twice in section \"a\"; the last value wins",
        "line 6: neither a section header nor a key = value line; it is ignored",
        "line 7: section \"a\" appears a second time",
        "section \"a\" inherits \"ghost\", which no section defines",
        "option \"x\" changes \"nowhere\", which no section defines",
    };
    EXPECT_EQ (notes, expected);
    EXPECT_TRUE (lintDescription ("[a]\nk = 1\n\n# comment\n[b]\ninherit = a\n").empty());
}

TEST (DescriptionText, RandomBytesNeverBreakTheParser)
{
    // The seed is fixed and the standard defines the sequence of mt19937, so a failing round can
    // be repeated.
    std::mt19937 random (7);
    const std::string alphabet = "[]=#,./ \t\r\nabcinherit0123456789-option:..";
    for (int round = 0; round < 300; ++round)
    {
        std::string text;
        const int length = static_cast<int> (random() % 400);
        // About a quarter of the characters are arbitrary bytes; the others come from the
        // alphabet, so that brackets, equals signs and separators turn up often enough to get past
        // the first checks.
        for (int i = 0; i < length; ++i)
            text.push_back (random() % 4 == 0 ? static_cast<char> (random() % 256) : alphabet[random() % alphabet.size()]);
        const auto table = parseTable (text);
        for (const auto& section : table)
            resolve (table, section.first);
        lintDescription (text);
    }
    // No result is compared: the test passes by getting here, and a crash, an exception or an
    // endless loop is what would fail it.
    SUCCEED();
}
