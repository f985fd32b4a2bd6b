/*
 * Checks the built-in presets against names worked out again from their resource names, and user
 * presets against files written to a temporary folder. expectedNaming is an independent second
 * version of the naming rules, so a preset whose text and resource name drift apart is caught. The
 * lists are addressed by fixed positions in several tests, which makes the order of the resources
 * part of what is tested. Family 2 is guitar, and other family numbers are treated as bass.
 */
#include "cabinet/BassCatalog.h"
#include "cabinet/GuitarCatalog.h"
#include "cabinet/NaturalOrder.h"
#include "cabinet/PresetTexts.h"
#include "cabinet/Presets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace cabir
{
namespace
{
namespace fs = std::filesystem;

constexpr int32_t bass = 1;
constexpr int32_t guitar = 2;

// One row of a featured list: the full label, the box key and the number of the back, counted as
// in backNumber.
struct Featured
{
    const char* label;
    const char* box;
    int32_t back;
};

const Featured bassTop12[] = {
    { "1: 8x10 STACK", "8x10-classic", 0 },  { "2: 6x10 WALL", "6x10-classic", 1 },
    { "3: 4x10 CRUNCH", "4x10-classic", 0 }, { "4: 4x10 SHEEN", "4x10-classic", 0 },
    { "5: 2x12 TORQUE", "2x12-round", 0 },   { "6: 2x10 GUTTER", "2x10-round", 0 },
    { "7: 1x15 THUMP", "1x15-classic", 1 },  { "8: 1x15 EXTENDED", "1x15-classic", 1 },
    { "9: 1x12 SQUAT", "1x12-round", 1 },    { "10: 1x12 CLUB", "1x12-round", 1 },
    { "11: 4x6 BOX", "4x6-neo", 1 },         { "12: 4x6 NEO", "4x6-neo", 1 },
};

const Featured guitarTop12[] = {
    { "1: 4x12 SELFISH GENE", "4x12-closed", 2 },  { "2: 4x12 ANCESTOR'S TALE", "4x12-closed", 0 },
    { "3: 4x12 GREEN MARS", "4x12-closed", 3 },    { "4: 4x12 MOONBOW", "4x12-closed", 2 },
    { "5: 4x12 NEPTUNE'S ARCS", "4x12-closed", 0 }, { "6: 2x12 RED SPOT", "2x12-vertical", 2 },
    { "7: 1x12 TIKTAALIK", "1x12-open", 2 },       { "8: 1x10 BEAGLE 2", "1x10-open", 2 },
    { "9: 4x12 TITAN LAKES", "4x12-closed", 0 },   { "10: 4x12 KUIPER BELT", "4x12-closed", 2 },
    { "11: 4x12 QUANTUM LEAP", "4x12-closed", 2 }, { "12: 4x12 SUPERSTRING", "4x12-closed", 0 },
};

std::string resourceName (const PresetResource& resource)
{
    const std::string file = resource.fileName;
    // Cuts the five characters of ".toml", so "1x12-open.toml" becomes "1x12-open". The file name
    // must be at least that long.
    return file.substr (0, file.size() - 5);
}

std::string upper (std::string s)
{
    for (auto& c : s)
        c = static_cast<char> (std::toupper (static_cast<unsigned char> (c)));
    return s;
}

// What a preset's name and style must be, worked out from its resource name alone.
struct Naming
{
    std::string name;
    std::string style;
    std::string back; // the back word of a typical preset
};

// Handles two kinds of resource name. A first word from the style list means style, number, size
// and title: "top12-01-4x12-selfish-gene" gives "TOP 12: 4x12 SELFISH GENE" for guitar. Otherwise
// the name describes a typical cabinet by size and back: "1x12-open" gives "1x12 OPEN:
// SM57+RIBBON" for guitar.
Naming expectedNaming (int32_t family, const std::string& resource)
{
    std::vector<std::string> words;
    for (size_t start = 0;;)
    {
        const auto dash = resource.find ('-', start);
        // For the last word dash is npos, and the resulting huge length is cut by substr to what
        // is left of the string.
        words.push_back (resource.substr (start, dash - start));
        if (dash == std::string::npos)
            break;
        start = dash + 1;
    }
    const std::string styles[] = { "blues", "metal", "modern", "punk", "rock", "top12" };
    const bool named = std::find (std::begin (styles), std::end (styles), words[0]) != std::end (styles);
    if (named)
    {
        std::string title;
        // The title starts at the fourth word. Words 1 and 2 are the number, which is not shown,
        // and the size, which goes in front of the title.
        for (size_t i = 3; i < words.size(); ++i)
            title += (i > 3 ? " " : "") + upper (words[i]);
        // A resource name carries no apostrophe, so the two titles that need one are put right by
        // hand. A new title with an apostrophe needs its own line here.
        if (title == "ANCESTORS TALE")
            title = "ANCESTOR'S TALE";
        if (title == "NEPTUNES ARCS")
            title = "NEPTUNE'S ARCS";
        // Presets filed as "modern" are shown under Metal, so two different first words lead to
        // the same style.
        std::string style = words[0] == "top12" ? "Top 12" : words[0] == "modern" ? "Metal" : words[0];
        style[0] = static_cast<char> (std::toupper (static_cast<unsigned char> (style[0])));
        const std::string shownStyle = words[0] == "top12" ? "TOP 12" : upper (style);
        // Guitar names separate the style with a colon, bass names with a middle dot, written here
        // as its two UTF-8 bytes.
        return { shownStyle + (family == guitar ? ": " : " \xC2\xB7 ") + words[2] + " " + title, style, {} };
    }
    if (family == guitar)
    {
        // A third word marks a vertical cabinet. The back is then the last word and no longer the
        // second, which is why back() is used below.
        const bool vertical = words.size() == 3;
        const std::string size = vertical ? words[0] + " VERTICAL" : words[0];
        return { size + " " + upper (words.back()) + ": SM57+RIBBON", "Typical", words.back() };
    }
    // For bass the third word stands for a horn instead, and the back stays the second word.
    const bool horn = words.size() == 3;
    return { words[0] + " " + upper (words[1]) + (horn ? " HORN -6" : " NO HORN") + " \xC2\xB7 MD421+U47", "Typical",
             words[1] };
}

// The position in the list is the number stored in a preset's back field. An unknown word gives
// -1, which no accepted preset has, so a misspelt resource name fails the comparison.
int32_t backNumber (const std::string& word)
{
    const char* words[] = { "closed", "ported", "open", "half" };
    for (int32_t i = 0; i < 4; ++i)
        if (word == words[i])
            return i;
    return -1;
}

bool listed (const std::vector<std::string>& list, const std::string& key)
{
    return std::find (list.begin(), list.end(), key) != list.end();
}

class PresetFolder : public testing::Test
{
protected:
    void SetUp() override
    {
        // The test's own name is part of the path, so tests of this fixture that run side by side
        // do not share a folder.
        folder = fs::temp_directory_path()
                 / ("tw-cab-presets-" + std::to_string (::testing::UnitTest::GetInstance()->random_seed()) + "-"
                    + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that stopped early may have left files under the same name, and they would show up
        // in the scan.
        fs::remove_all (folder);
        fs::create_directories (folder);
    }

    void TearDown() override { fs::remove_all (folder); }

    void write (const std::string& name, const std::string& text)
    {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a scan opens it. Binary mode keeps the line ends as given.
        std::ofstream (folder / name, std::ios::binary) << text;
    }

    // Builds the smallest preset text the tests need. An empty name leaves the key out altogether,
    // which is how the fallback to the file name is tested.
    static std::string preset (const std::string& name, const std::string& box, const std::string& mic = "")
    {
        std::string text = name.empty() ? "" : "name = \"" + name + "\"\n";
        text += "cabir = 1\nbox = \"" + box + "\"\n";
        if (! mic.empty())
            text += "[mic.a]\nmodel = \"" + mic + "\"\n";
        return text;
    }

    static std::vector<std::string> names (const PresetList& list)
    {
        std::vector<std::string> result;
        for (const auto& p : list)
            result.push_back (p.name);
        return result;
    }

    fs::path folder;
};
} // namespace

// Every built-in preset reads, belongs to its family's catalogue and is named and set up
// as its resource name says.
TEST (FactoryPresets, EveryPresetReadsAndMatchesItsName)
{
    for (const int32_t family : { bass, guitar })
    {
        const auto set = family == guitar ? PresetTexts::guitar() : PresetTexts::bass();
        const Catalog& catalog = family == guitar ? GuitarCatalog::get() : BassCatalog::get();
        EXPECT_EQ (set.count, family == guitar ? 69u : 70u);
        // Starts empty for each family, so the duplicate check below compares presets within one
        // family only.
        std::vector<State> seen;
        for (const auto& resource : set)
        {
            const std::string name = resourceName (resource);
            SCOPED_TRACE (name);
            const std::string text = Presets::resourceText (family, name.c_str());
            ASSERT_EQ (text, std::string (resource.text));
            const auto state = parsePreset (text);
            // Stops the test here on a text that does not parse, since the lines below dereference
            // the state.
            ASSERT_TRUE (state.has_value());
            EXPECT_TRUE (Catalog::containsBox (catalog.kinds, state->box));

            const auto naming = expectedNaming (family, name);
            // Name and style are taken from the raw text, while the other settings come from the
            // parsed state.
            EXPECT_EQ (Presets::quotedValue (text, "name"), naming.name);
            EXPECT_EQ (Presets::quotedValue (text, "style"), naming.style);
            if (naming.style == "Typical")
            {
                // Typical presets follow a fixed recipe: the back named by the resource and the
                // family's standard pair of microphones, both switched on.
                EXPECT_EQ (state->back, backNumber (naming.back));
                EXPECT_EQ (state->micA.model, family == guitar ? "sm57" : "md421");
                EXPECT_EQ (state->micB.model, family == guitar ? "ribbon" : "u47");
                EXPECT_TRUE (state->micA.on && state->micB.on);
            }

            // Settings a listener would recognise: a real back, a voicing the catalogue
            // offers, no guitar-only options on bass, a close main microphone.
            EXPECT_GE (state->back, 0);
            EXPECT_TRUE (state->speaker.empty() || listed (catalog.voicings, state->speaker));
            EXPECT_TRUE (state->cone.empty() || (family == guitar && state->cone == "paper"));
            EXPECT_TRUE (state->room.empty());
            EXPECT_TRUE (state->micA.on);
            // Distances are in metres, so the main microphone sits at most 10 cm away.
            EXPECT_LE (state->micA.distance, 0.1);
            // The state is compared before it is added to the list, otherwise it would find
            // itself.
            EXPECT_EQ (std::count (seen.begin(), seen.end(), *state), 0) << "two presets of a family are the same";
            seen.push_back (*state);

            // The writer gives back what the reader took.
            const auto again = parsePreset (State::toToml (*state));
            ASSERT_TRUE (again.has_value());
            EXPECT_TRUE (*again == *state);
        }
    }
}

TEST (FactoryPresets, TheTwoPublishedPresetsReadAsPublished)
{
    const auto& stack = Presets::factory (bass)[31];
    EXPECT_EQ (stack.name, "ROCK \xC2\xB7 8x10 STACK");
    EXPECT_EQ (stack.style, "Rock");
    // The expected state starts from the defaults and sets what the preset states. The comparison
    // therefore also proves that the fields not named here kept their defaults.
    State s;
    s.box = "8x10-classic";
    s.back = 0;
    s.horn = false;
    s.horn_db = -6.0;
    s.micA = { true, "re20", 0.0, 0.0, 0.05, 0.0 };
    EXPECT_TRUE (stack.state == s);

    // Position 40 is where the twelve featured cabinets begin in the full guitar list. The
    // featured list test relies on the same offset.
    const auto& gene = Presets::factory (guitar)[40];
    EXPECT_EQ (gene.name, "TOP 12: 4x12 SELFISH GENE");
    EXPECT_EQ (gene.style, "Top 12");
    State g;
    g.box = "4x12-closed";
    g.back = 2;
    g.speaker = "scoop";
    g.wall = true;
    g.cone = "paper";
    g.horn = false;
    g.micA = { true, "sm57", 0.366, -0.187, 0.032, 0.0 };
    g.micB = { true, "e906", -0.308, -0.130, 0.020, 0.0 };
    g.eq.on = true;
    g.eq.high_pass = 77.0;
    g.eq.low_pass = 6795.0;
    g.eq.high_pass_slope = 48;
    g.eq.low_pass_slope = 24;
    EXPECT_TRUE (gene.state == g);
}

TEST (FactoryPresets, ResourceLookupsByFamilyAndName)
{
    const auto bassOpen = Presets::resourceText (bass, "1x12-open");
    const auto guitarOpen = Presets::resourceText (guitar, "1x12-open");
    // Both families have a resource called "1x12-open", with different boxes behind it, so the
    // family has to take part in the lookup.
    EXPECT_NE (bassOpen.find ("box = \"1x12-round\""), std::string::npos);
    EXPECT_NE (bassOpen.find ("1x12 OPEN NO HORN \xC2\xB7 MD421+U47"), std::string::npos);
    EXPECT_NE (guitarOpen.find ("box = \"1x12-open\""), std::string::npos);
    EXPECT_NE (guitarOpen.find ("1x12 OPEN: SM57+RIBBON"), std::string::npos);
    EXPECT_EQ (Presets::resourceText (0, "1x12-open"), bassOpen);
    // A name that exists only for guitar gives an empty text when asked for as bass; the lookup
    // does not try the other family.
    EXPECT_EQ (Presets::resourceText (bass, "top12-01-4x12-selfish-gene"), "");
    // Names are matched whole and without the suffix.
    EXPECT_EQ (Presets::resourceText (guitar, "1x12-open.toml"), "");
    EXPECT_EQ (Presets::resourceText (guitar, ""), "");
}

TEST (FactoryPresets, FeaturedListsAreNumberedAndCached)
{
    for (const int32_t family : { bass, guitar })
    {
        const auto& list = Presets::top12 (family);
        const Featured* expected = family == guitar ? guitarTop12 : bassTop12;
        // Must hold before the loop, which indexes twelve entries of both lists.
        ASSERT_EQ (list.size(), 12u);
        for (size_t i = 0; i < 12; ++i)
        {
            EXPECT_EQ (list[i].name, expected[i].label);
            EXPECT_EQ (list[i].state.box, expected[i].box);
            EXPECT_EQ (list[i].state.back, expected[i].back) << expected[i].label;
            // Featured entries carry neither a file nor a style, unlike the full list, which fills
            // in the style.
            EXPECT_TRUE (list[i].file.empty() && list[i].style.empty());
        }
        // Comparing addresses shows that the list is built once, so a caller may keep the
        // reference.
        EXPECT_EQ (&Presets::top12 (family), &list) << "the same list on every call";
    }
    for (const int32_t other : { 0, -1, 3, 1000 })
        EXPECT_EQ (&Presets::top12 (other), &Presets::top12 (bass));

    // The featured guitar cabinets are the full list's "top12" presets, in order.
    const auto& full = Presets::factory (guitar);
    for (size_t i = 0; i < 12; ++i)
        EXPECT_TRUE (Presets::top12 (guitar)[i].state == full[40 + i].state) << i;
}

TEST (FactoryPresets, FullListsKeepResourceOrderNamesAndStyles)
{
    for (const int32_t family : { bass, guitar })
    {
        const auto& list = Presets::factory (family);
        const auto set = family == guitar ? PresetTexts::guitar() : PresetTexts::bass();
        // The names below are paired by position, so the two lists need the same length first.
        ASSERT_EQ (list.size(), set.count);
        for (size_t i = 0; i < list.size(); ++i)
        {
            const auto naming = expectedNaming (family, resourceName (set.entries[i]));
            EXPECT_EQ (list[i].name, naming.name);
            EXPECT_EQ (list[i].style, naming.style);
            EXPECT_TRUE (list[i].file.empty());
        }
        EXPECT_EQ (&Presets::factory (family), &list);
    }
    EXPECT_EQ (&Presets::factory (7), &Presets::factory (bass));

    const auto& bassList = Presets::factory (bass);
    // These three keep their resource order, which is not alphabetical: SHEEN comes before NEO and
    // EXTENDED.
    EXPECT_EQ (bassList[17].name, "METAL \xC2\xB7 4x10 SHEEN");
    EXPECT_EQ (bassList[18].name, "METAL \xC2\xB7 4x6 NEO");
    EXPECT_EQ (bassList[19].name, "METAL \xC2\xB7 1x15 EXTENDED");
    for (size_t i = 17; i < 20; ++i)
        EXPECT_EQ (bassList[i].style, "Metal");
    EXPECT_EQ (bassList[40].name, "1x12 CLOSED HORN -6 \xC2\xB7 MD421+U47");
    EXPECT_TRUE (bassList[40].state.horn);
    EXPECT_EQ (bassList[40].state.horn_db, -6.0);
    // The neighbouring preset is the one without a horn, so the horn setting follows the resource
    // and is not simply a default.
    EXPECT_FALSE (bassList[41].state.horn);
}

TEST (FactoryPresets, QuotedValueTakesTheTextUpToTheNextQuote)
{
    // The value is found by plain text search for the key, a spaced equals sign and a quote, not
    // by reading TOML. An escaped quote therefore ends the value, and a match inside a comment or
    // at the end of a longer key counts as well.
    EXPECT_EQ (Presets::quotedValue ("name = \"A \\\"B\\\" C\"\n", "name"), "A \\");
    EXPECT_EQ (Presets::quotedValue ("style = \"Rock\"\n", "name"), "");
    EXPECT_EQ (Presets::quotedValue ("x = 1 # name = \"hidden\"\nname = \"shown\"\n", "name"), "hidden");
    EXPECT_EQ (Presets::quotedValue ("nickname = \"nick\"\n", "name"), "nick");
    // Without a closing quote the value runs to the end of the text.
    EXPECT_EQ (Presets::quotedValue ("name = \"open to the end", "name"), "open to the end");
    EXPECT_EQ (Presets::quotedValue ("name=\"tight\"", "name"), "");
    EXPECT_EQ (Presets::quotedValue ("Name = \"case\"", "name"), "");
}

TEST (NaturalOrder, DigitsByValueCaseIgnored)
{
    struct Case
    {
        const char* a;
        const char* b;
        // Just the sign of the result is compared, so the function may return any size of number.
        int sign;
    };
    // Numbers compare by value until a leading zero is involved: "x02" sorts before "x1" although
    // 2 is greater than 1, and "a01b" before "a1b". Runs of spaces count as one, so "x 1" equals
    // "x  1".
    const Case cases[] = {
        { "a 9", "A 10", -1 }, { "A 10", "b", -1 }, { "x2", "x10", -1 },   { "x10", "x2", 1 },
        { "abc", "ABC", 0 },   { "x02", "x1", -1 }, { "x 1", "x  1", 0 },  { "", "a", -1 },
        { "a", "", 1 },        { "a-b", "ab", -1 }, { "a1b", "a01b", 1 },
    };
    for (const auto& c : cases)
    {
        const int result = compareNatural (c.a, c.b, false);
        EXPECT_EQ ((result > 0) - (result < 0), c.sign) << c.a << " | " << c.b;
    }
    EXPECT_NE (compareNatural ("abc", "ABC", true), 0);
}

TEST_F (PresetFolder, UserPresetsAreFilteredByFamilyAndSortedNaturally)
{
    write ("one.toml", preset ("b", "4x12-closed"));
    write ("two.toml", preset ("A 10", "2x12-open"));
    write ("three.toml", preset ("a 9", "1x10-open", "e906"));
    write ("bass.toml", preset ("Low", "1x15-classic"));
    write ("unknown-box.toml", preset ("Nothing", "3x3-none"));
    // The box suits guitar but the microphone does not, so this file must be missing from both
    // lists.
    write ("wrong-mic.toml", preset ("Wrong", "4x12-closed", "u47"));
    write ("Nameless Cab.toml", preset ("", "1x12-open"));
    // The box key has no value, so the text does not parse. One such file must not stop the scan
    // of the others.
    write ("broken.toml", "cabir = 1\nbox = \n");
    write ("notes.txt", preset ("Not a preset file", "4x12-closed"));
    // The suffix is matched with its case, so ".TOML" is passed over.
    write ("upper.TOML", preset ("Wrong suffix", "4x12-closed"));
    fs::create_directories (folder / "sub");
    std::ofstream (folder / "sub" / "deep.toml") << preset ("Too deep", "4x12-closed");
    // A directory with a fitting name must not be opened as a preset.
    fs::create_directories (folder / "folder.toml");
    // A link to a file counts as an entry of its own, which gives the second "b" in the result.
    // The dangling link below is left out without an error.
    fs::create_symlink (folder / "one.toml", folder / "linked.toml");
    fs::create_symlink (folder / "missing.toml", folder / "dangling.toml");

    const auto guitarList = Presets::scanFolder (guitar, folder);
    // "a 9" comes before "A 10" by value and without regard to case. The last entry has no name
    // key and takes its file name without the suffix.
    EXPECT_EQ (names (guitarList), (std::vector<std::string> { "a 9", "A 10", "b", "b", "Nameless Cab" }));
    EXPECT_EQ (guitarList[0].file, (folder / "three.toml").string());
    EXPECT_EQ (guitarList[0].state.micA.model, "e906");
    EXPECT_TRUE (guitarList[0].style.empty());
    // Equal names come in byte order of their files, so the order never changes.
    EXPECT_EQ (guitarList[2].file, (folder / "linked.toml").string());
    EXPECT_EQ (guitarList[3].file, (folder / "one.toml").string());

    const auto bassList = Presets::scanFolder (bass, folder);
    ASSERT_EQ (names (bassList), (std::vector<std::string> { "Low" }));
    EXPECT_EQ (bassList[0].state.box, "1x15-classic");
    EXPECT_EQ (names (Presets::scanFolder (0, folder)), names (bassList));

    EXPECT_TRUE (Presets::scanFolder (guitar, folder / "absent").empty());
    // A path that is a file and not a folder is answered like a missing one, with an empty list.
    EXPECT_TRUE (Presets::scanFolder (guitar, folder / "notes.txt").empty());
}

TEST_F (PresetFolder, AnOversizedFileIsLeftOutWithoutReadingItAll)
{
    std::string text = preset ("Big", "4x12-closed");
    // The padding is a TOML comment, so the preset would be valid if it were read. Size is the one
    // reason to leave it out, and the limit must lie below about 1.1 million bytes.
    text += "# " + std::string (1100000, 'x') + "\n";
    write ("big.toml", text);
    write ("small.toml", preset ("Small", "4x12-closed"));
    EXPECT_EQ (names (Presets::scanFolder (guitar, folder)), (std::vector<std::string> { "Small" }));
}

TEST (UserPresets, FoldersSitInTheDocumentsFolderByFamily)
{
    // The documents folder is passed in, so the expected paths do not depend on the user or
    // machine running the test.
    EXPECT_EQ (Presets::userFolder (guitar, "/home/me/Documents"),
               fs::path ("/home/me/Documents/Quarrybell/Calder Guitar Cab Builder/Presets"));
    EXPECT_EQ (Presets::userFolder (bass, "/d"), fs::path ("/d/Quarrybell/Calder Bass Cab Builder/Presets"));
    EXPECT_EQ (Presets::userFolder (0, "/d"), Presets::userFolder (bass, "/d"));
}
} // namespace cabir
