#include "cabinet/State.h"
#include "cabinet/StateReading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace cabir
{
namespace
{
std::optional<State> read (const std::string& text)
{
    return State::fromToml (text.data(), text.size());
}

// A minimal accepted text with extra lines in the root and an optional tail of sections.
std::string cabText (const std::string& rootLines, const std::string& sections = {})
{
    return "cabir = 1\nbox = \"1x12-round\"\n" + rootLines + sections;
}

bool hasLine (const std::string& text, const std::string& line)
{
    return ("\n" + text).find ("\n" + line + "\n") != std::string::npos;
}

// A state with every field away from its default, both microphones on, and strings that
// TOML has to escape.
State everyFieldSet()
{
    State s;
    s.box = "4x12-closed";
    s.back = 3;
    s.speaker = "quote\" back\\slash tab\t bell\x07 del\x7f caf\xC3\xA9 \xF0\x9F\x8E\xB8";
    s.wall = true;
    s.cone = "line one\nline two\n\"quoted end\"";
    s.room = "[mic]\n\n[mic.a]";
    s.horn = false;
    s.horn_db = -7.0;
    s.micA = { false, "e906", 1.5, -1.5, 0.001, 90.0 };
    s.micB = { true, "ribbon", -0.125, 0.333, 2.0, 12.5 };
    s.blend = 0.875;
    s.align = false;
    s.invert = true;
    s.shift = -1.999;
    s.eq.on = true;
    s.eq.high_pass = 2000.0;
    s.eq.low_pass = 24000.0;
    s.eq.high_pass_slope = 6;
    s.eq.low_pass_slope = 48;
    s.eq.bell1 = { 20.0, -24.0, 0.1 };
    s.eq.bell2 = { 1234.0, 3.5, 20.0 };
    s.eq.bell3 = { 20000.0, 24.0, 0.71 };
    return s;
}
} // namespace

TEST (CabStateToml, DefaultStateWritesTheKnownText)
{
    State state;
    state.box = "1x12-round";
    const std::string expected = "cabir = 1\n"
                                 "box = \"1x12-round\"\n"
                                 "back = \"own\"\n"
                                 "horn = true\n"
                                 "horn_db = 0\n"
                                 "blend = 0.500\n"
                                 "align = true\n"
                                 "invert = false\n"
                                 "\n"
                                 "[mic.a]\n"
                                 "on = true\n"
                                 "x = -0.300\n"
                                 "y = 0.000\n"
                                 "distance = 0.050\n"
                                 "angle = 0.0\n"
                                 "\n"
                                 "[mic.b]\n"
                                 "on = false\n"
                                 "model = \"u87\"\n"
                                 "x = 0.400\n"
                                 "y = 0.000\n"
                                 "distance = 0.250\n"
                                 "angle = 0.0\n"
                                 "shift = 0.000\n";
    EXPECT_EQ (State::toToml (state), expected);
}

TEST (CabStateToml, AnEqThatIsOnWritesEverySection)
{
    State state;
    state.box = "1x12-round";
    state.eq.on = true;
    const auto text = State::toToml (state);
    const std::string tail = "shift = 0.000\n"
                             "\n[eq]\non = true\nhigh_pass = 0\nlow_pass = 0\nhigh_pass_slope = 12\nlow_pass_slope = 12\n"
                             "\n[eq.bell1]\nhz = 250\ndb = 0.0\nq = 1.00\n"
                             "\n[eq.bell2]\nhz = 800\ndb = 0.0\nq = 1.00\n"
                             "\n[eq.bell3]\nhz = 3500\ndb = 0.0\nq = 1.00\n";
    ASSERT_GE (text.size(), tail.size());
    EXPECT_EQ (text.substr (text.size() - tail.size()), tail);
    EXPECT_FALSE (hasLine (text, "[mic]"));

    state.eq.on = false;
    state.eq.bell2.q = std::nan ("");
    EXPECT_TRUE (State::toToml (state).empty()) << "a NaN is not plain, and cannot be written";
}

TEST (CabStateToml, WrittenLinesFollowTheRoundingRules)
{
    struct Case
    {
        void (*change) (State&);
        const char* line;
    };
    const Case cases[] = {
        { [] (State& s) { s.back = 7; }, "back = \"half\"" },
        { [] (State& s) { s.back = -5; }, "back = \"own\"" },
        { [] (State& s) { s.back = 0; }, "back = \"closed\"" },
        { [] (State& s) { s.back = 1; }, "back = \"ported\"" },
        { [] (State& s) { s.back = 2; }, "back = \"open\"" },
        { [] (State& s) { s.shift = -0.0; }, "shift = -0.000" },
        { [] (State& s) { s.blend = 0.0625; }, "blend = 0.063" },
        { [] (State& s) { s.blend = -0.0004; }, "blend = -0.000" },
        { [] (State& s) { s.horn_db = -6.5; }, "horn_db = -7" },
        { [] (State& s) { s.horn_db = -6.49; }, "horn_db = -6" },
        { [] (State& s) { s.micA.angle = 12.25; }, "angle = 12.3" },
        { [] (State& s) { s.wall = true; }, "wall = true" },
        { [] (State& s) { s.eq.high_pass = 76.5; }, "high_pass = 77" },
        { [] (State& s) { s.eq.bell1.q = 0.125; }, "q = 0.13" },
    };
    for (const auto& c : cases)
    {
        State state;
        state.box = "1x12-round";
        c.change (state);
        const auto text = State::toToml (state);
        EXPECT_TRUE (hasLine (text, c.line)) << c.line << "\n" << text;
    }
}

TEST (CabStateToml, UnwritableFieldsGiveNoTextAtAll)
{
    const std::vector<void (*) (State&)> breakers = {
        [] (State& s) { s.blend = std::nan (""); },
        [] (State& s) { s.micB.x = std::numeric_limits<double>::infinity(); },
        [] (State& s) { s.horn_db = std::numeric_limits<double>::infinity(); },
        [] (State& s) { s.horn_db = 1.0e300; },
        [] (State& s) { s.eq.low_pass = std::nan (""); },
        [] (State& s) { s.shift = 1.0e13; },
        [] (State& s) { s.speaker = "\xC0\xAF"; },
        [] (State& s) { s.micA.model = std::string (65537, 'm'); },
    };
    for (size_t i = 0; i < breakers.size(); ++i)
    {
        State state;
        state.box = "1x12-round";
        breakers[i] (state);
        EXPECT_EQ (State::toToml (state), "") << i;
    }
}

// The header of the microphone sections used to be removed by searching the text for
// "[mic]", LF, LF, "[mic.a]"; a string value holding that sequence was cut instead.
TEST (CabStateToml, AStringHoldingTheMicHeaderSurvives)
{
    State state;
    state.box = "4x12-closed";
    state.speaker = "x\n[mic]\n\n[mic.a]\ny";
    state.room = "[mic]";
    const auto text = State::toToml (state);
    ASSERT_FALSE (text.empty());
    EXPECT_NE (text.find ("\"\"\"\nx\n[mic]\n\n[mic.a]\ny\"\"\""), std::string::npos) << text;

    const auto back = read (text);
    ASSERT_TRUE (back.has_value()) << text;
    EXPECT_EQ (back->speaker, state.speaker);
    EXPECT_EQ (back->room, "[mic]");
    EXPECT_TRUE (*back == state);
}

// Without a model line microphone B reads back as "u87", so an empty model (the box's own
// microphone) must be written to survive; microphone A's empty model needs no line.
TEST (CabStateToml, AnEmptyModelOfMicrophoneBSurvives)
{
    State state;
    state.box = "4x12-closed";
    state.micB.model.clear();
    const auto text = State::toToml (state);
    EXPECT_NE (text.find ("[mic.b]\non = false\nmodel = \"\"\n"), std::string::npos) << text;
    EXPECT_EQ (text.find ("[mic.a]\non = true\nmodel"), std::string::npos) << text;
    const auto back = read (text);
    ASSERT_TRUE (back.has_value());
    EXPECT_EQ (back->micB.model, "");
    EXPECT_TRUE (*back == state);
}

TEST (CabStateToml, EveryFieldAndAwkwardStringsRoundTrip)
{
    const State state = everyFieldSet();
    const auto text = State::toToml (state);
    ASSERT_FALSE (text.empty());
    const auto back = read (text);
    ASSERT_TRUE (back.has_value()) << text;
    EXPECT_TRUE (*back == state) << text;
    EXPECT_EQ (back->speaker, state.speaker);
    EXPECT_EQ (back->cone, state.cone);
    EXPECT_EQ (back->micA.model, "e906");
    EXPECT_EQ (back->micB.distance, 2.0);
    EXPECT_EQ (back->eq.bell3.q, 0.71);
    EXPECT_EQ (State::toToml (*back), text) << "the text is stable through a second write";
}

// Any state inside the read ranges, at the written precision, with a back of -1..3 and
// slopes of 6/12/24/48 comes back equal.
TEST (CabStateToml, RandomStatesInRangeRoundTrip)
{
    std::mt19937 random (20240611);
    // A whole number of steps, divided the way the reader divides a decimal's mantissa.
    auto uniform = [&] (double low, double high, double step)
    {
        const double scale = std::round (1.0 / step);
        const auto k = std::uniform_int_distribution<long> (std::lround (low * scale), std::lround (high * scale)) (random);
        return static_cast<double> (k) / scale;
    };
    auto coin = [&] { return (random() & 1) != 0; };
    const char* const words[] = { "", "mid", "paper", "x y", "\xC3\xA9t\xC3\xA9", "a=b" };
    auto word = [&] { return std::string (words[random() % 6]); };
    const int32_t slopes[] = { 6, 12, 24, 48 };
    auto mic = [&]
    {
        return State::Mic { coin(), word(), uniform (-1.5, 1.5, 0.001), uniform (-1.5, 1.5, 0.001),
                            uniform (0.001, 2.0, 0.001), uniform (0.0, 90.0, 0.1) };
    };
    auto bell = [&] { return State::Bell { uniform (20, 20000, 1), uniform (-24, 24, 0.1), uniform (0.1, 20, 0.01) }; };

    for (int i = 0; i < 300; ++i)
    {
        State s;
        s.box = "box" + std::to_string (i);
        s.back = static_cast<int32_t> (random() % 5) - 1;
        s.speaker = word();
        s.wall = coin();
        s.cone = word();
        s.room = word();
        s.horn = coin();
        s.horn_db = uniform (-12, 0, 1);
        s.micA = mic();
        s.micB = mic();
        s.blend = uniform (0, 1, 0.001);
        s.align = coin();
        s.invert = coin();
        s.shift = uniform (-2, 2, 0.001);
        if (coin())
        {
            s.eq.on = coin();
            s.eq.high_pass = uniform (0, 2000, 1);
            s.eq.low_pass = uniform (0, 24000, 1);
            s.eq.high_pass_slope = slopes[random() % 4];
            s.eq.low_pass_slope = slopes[random() % 4];
            s.eq.bell1 = bell();
            s.eq.bell2 = bell();
            s.eq.bell3 = bell();
        }
        const auto text = State::toToml (s);
        const auto back = read (text);
        ASSERT_TRUE (back.has_value()) << text;
        ASSERT_TRUE (*back == s) << text;
    }
}

TEST (CabStateToml, ReadingMapsBacksSnapsSlopesAndKeepsDefaults)
{
    const std::pair<const char*, int32_t> backs[] = { { "closed", 0 }, { "ported", 1 }, { "open", 2 }, { "half", 3 },
                                                      { "own", -1 },   { "", -1 },       { "Open", -1 }, { "hlaf", -1 } };
    for (const auto& [word, number] : backs)
    {
        const auto s = read (cabText (std::string ("back = \"") + word + "\"\n"));
        ASSERT_TRUE (s.has_value()) << word;
        EXPECT_EQ (s->back, number) << word;
    }

    const std::pair<int, int32_t> slopes[] = { { 6, 6 },   { 8, 6 },   { 9, 12 },  { 17, 12 },
                                               { 18, 24 }, { 35, 24 }, { 36, 48 }, { 48, 48 } };
    for (const auto& [written, snapped] : slopes)
    {
        const auto n = std::to_string (written);
        const auto s = read (cabText ("", "[eq]\nhigh_pass_slope = " + n + "\nlow_pass_slope = " + n + "\n"));
        ASSERT_TRUE (s.has_value()) << written;
        EXPECT_EQ (s->eq.high_pass_slope, snapped) << written;
        EXPECT_EQ (s->eq.low_pass_slope, snapped) << written;
    }

    // No microphone sections: both microphones keep their defaults. Keys in any order,
    // integers where numbers are asked for, negative zero and unknown keys are fine.
    const auto s = read ("name = \"X\"\nstyle = \"Y\"\nblend = 1\nbox = \"q\"\ncabir = 1\nmisspeled = true\n"
                         "[mic.b]\nshift = -0.000\nextra = 1\n");
    ASSERT_TRUE (s.has_value());
    const State defaults;
    EXPECT_TRUE (s->micA == defaults.micA);
    EXPECT_EQ (s->blend, 1.0);
    EXPECT_TRUE (std::signbit (s->shift));
    EXPECT_EQ (s->box, "q");
}

TEST (CabStateToml, TextsThatDoNotReadGiveNothing)
{
    const std::string bad[] = {
        "box = \"1x12-round\"\n",                                 // no cabir
        "cabir = 2\nbox = \"1x12-round\"\n",                      // another version
        "cabir = 1\n",                                            // no box
        "cabir = 1\nbox = \"\"\n",                                // empty box
        cabText ("horn_db = -6.0\n"),                             // decimal for an integer
        cabText ("horn_db = -13\n"),
        cabText ("blend = 1.001\n"),
        cabText ("blend = \"0.5\"\n"),
        cabText ("horn = 1\n"),
        cabText ("mic = 3\n"),
        cabText ("", "[mic]\na = 1\n"),
        cabText ("", "[mic.a]\nx = 1.501\n"),
        cabText ("", "[mic.a]\ndistance = 0.0\n"),
        cabText ("", "[mic.b]\nshift = 2.001\n"),
        cabText ("", "[eq]\nhigh_pass_slope = 5\n"),
        cabText ("", "[eq]\nlow_pass_slope = 49\n"),
        cabText ("", "[eq]\nlow_pass_slope = 12.0\n"),
        cabText ("", "[eq]\nbell2 = 4\n"),
        cabText ("", "[eq.bell3]\nq = 0.09\n"),
        cabText ("box = \"again\"\n"),                            // not TOML: duplicate key
        "cabir = 1\nbox = \"1x12-round\"\nblend = 0.5.\n",        // not TOML
    };
    for (const auto& text : bad)
        EXPECT_FALSE (read (text).has_value()) << text;
    EXPECT_TRUE (read (cabText ("", "[mic.a]\nshift = 9.0\n")).has_value()) << "shift belongs to microphone B only";
    EXPECT_FALSE (read (std::string (1048577, '#')).has_value());
}

// A bad cabinet file says what is wrong in plain words and lists every problem, and the
// cabinet already in place stays as it was.
TEST (CabStateToml, ABadFileReportsItsIssuesAndTheCurrentCabinetStays)
{
    State current;
    current.box = "4x12-closed";
    current.micA.model = "sm57";
    const State before = current;

    auto load = [&current] (const std::string& text)
    {
        auto reading = StateReading::ofPreset (text);
        if (reading.state)
            current = *reading.state;
        return reading;
    };

    const auto reading = load ("cabir = 1\nbox = \"4x12-closed\"\nblend = 2\nhorn = \"yes\"\n\n[mic.a]\nx = 9\n");
    EXPECT_TRUE (current == before);
    ASSERT_EQ (reading.issues.size(), 3u);
    EXPECT_EQ (reading.issues[0].kind, toml::Issue::wrongType);
    EXPECT_EQ (reading.issues[0].path, "horn");
    EXPECT_EQ (reading.issues[0].position, (toml::Position { 4, 8 }));
    EXPECT_EQ (reading.issues[1].kind, toml::Issue::outOfRange);
    EXPECT_EQ (reading.issues[1].path, "blend");
    EXPECT_EQ (reading.issues[2].path, "mic.a.x");
    EXPECT_EQ (reading.issues[2].position, (toml::Position { 7, 5 }));
    EXPECT_EQ (reading.problem, "In the cabinet file, \"horn\" has the wrong kind of value (line 4).");

    struct Case
    {
        std::string text;
        std::string problem;
    };
    const Case cases[] = {
        { "cabir = 1\nbox = \"4x12-closed\"\nbox = \"x\"\n",
          "The cabinet file could not be read: a key is given twice at line 3, column 1." },
        { "{}", "The cabinet file could not be read: a key is missing at line 1, column 1." },
        { "box = \"4x12-closed\"\n", "The cabinet file has no \"cabir\"; it may not be a cabinet file." },
        { "cabir = 3\nbox = \"4x12-closed\"\n", "The cabinet file was written for another version (line 1)." },
        { "cabir = 1\nbox = \"\"\n", "The cabinet file names no box." },
        { "cabir = 1\nbox = \"4x13-closed\"\n", "The cabinet file names a box this program does not know: \"4x13-closed\"." },
        { "cabir = 1\nbox = \"1x15-classic\"\n[mic.b]\nmodel = \"e906\"\n",
          "The cabinet file names a microphone this cabinet does not offer: \"e906\"." },
    };
    for (const auto& c : cases)
    {
        const auto r = load (c.text);
        EXPECT_FALSE (r.state.has_value()) << c.text;
        EXPECT_EQ (r.problem, c.problem);
        EXPECT_TRUE (current == before);
    }

    const auto good = load ("name = \"n\"\ncabir = 1\nbox = \"1x15-classic\"\n");
    EXPECT_TRUE (good.problem.empty());
    ASSERT_EQ (good.issues.size(), 1u);
    EXPECT_EQ (good.issues[0].kind, toml::Issue::unrecognised);
    EXPECT_EQ (good.issues[0].tolerated, 1);
    EXPECT_EQ (current.box, "1x15-classic");
}

TEST (CabStateToml, PresetsNeedCatalogueBoxesAndMicrophones)
{
    const std::string bassWithGuitarMic = "cabir = 1\nbox = \"1x15-classic\"\n[mic.b]\nmodel = \"e906\"\n";
    EXPECT_TRUE (read (bassWithGuitarMic).has_value());
    EXPECT_FALSE (parsePreset (bassWithGuitarMic).has_value());

    const std::pair<std::string, bool> cases[] = {
        { "cabir = 1\nbox = \"1x15-classic\"\n[mic.a]\nmodel = \"u47\"\n", true },
        { "cabir = 1\nbox = \"4x12-closed\"\n[mic.a]\nmodel = \"u47\"\n", false },  // bass-only mic
        { "cabir = 1\nbox = \"4x12-closed\"\n[mic.b]\nmodel = \"e906\"\n", true },
        { "cabir = 1\nbox = \"4x12-Closed\"\n", false },
        { "cabir = 1\nbox = \"4x12-closed\"\n[mic.a]\nmodel = \"SM57\"\n", false },
        { "cabir = 1\nbox = \"4x12-closed\"\nspeaker = \"not-a-voicing\"\n", true },  // voicings are not checked
    };
    for (const auto& [text, accepted] : cases)
        EXPECT_EQ (parsePreset (text).has_value(), accepted) << text;

    EXPECT_TRUE (micModelKnown ({ "a", "b" }, State::Mic { true, "", 0, 0, 0.05, 0 }));
    EXPECT_FALSE (micModelKnown ({ "a", "b" }, State::Mic { true, "a ", 0, 0, 0.05, 0 }));
}

TEST (CabStateToml, FromTextFallsBackToTheDefaultState)
{
    const auto good = State::fromText ("cabir = 1\nbox = \"2x12-open\"\nback = \"half\"\n");
    EXPECT_TRUE (good.read);
    EXPECT_EQ (good.state.box, "2x12-open");
    EXPECT_EQ (good.state.back, 3);

    for (const std::string text : { "", "not toml at all", "cabir = 1\nbox = \"9x9-nothing\"\n", "cabir = 1\nbox = 3\n" })
    {
        const auto decoded = State::fromText (text);
        EXPECT_FALSE (decoded.read) << text;
        EXPECT_TRUE (decoded.state == State {}) << text;
    }
}
} // namespace cabir
