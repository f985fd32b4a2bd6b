/*
 * Turns the text of a cabinet file into a State, or into records and one sentence telling why it
 * was refused. ofToml parses the text, reads the fields through a typed reader that gathers issues
 * in one shared list, and fills in the state only once no fatal issue is found. ofPreset runs
 * ofToml first and then holds the box and the microphones against the catalogues. On a refusal
 * problem is set and state is left empty, so a caller can test either one.
 */
#include "cabinet/StateReading.h"

#include "cabinet/BassCatalog.h"
#include "cabinet/GuitarCatalog.h"
#include "cabinet/TomlParser.h"
#include "cabinet/TomlReader.h"

#include <algorithm>
#include <string>
#include <variant>

namespace cabir
{
namespace
{
using toml::Range;

// Anything but the four listed words gives -1, so "own" and a misspelt word both mean the box's
// own back. The place in the list is the number State::back uses: "ported" gives 1.
int32_t backNumber (const std::string& word)
{
    static const char* const words[] = { "closed", "ported", "open", "half" };
    for (int32_t i = 0; i < 4; ++i)
        if (word == words[i])
            return i;
    return -1;
}

// Slopes between the four cut-filter orders go to the next steeper one from the midpoint.
int32_t snapSlope (std::int64_t slope)
{
    // 9 is the midpoint of 6 and 12, so 8 gives 6 and 9 gives 12; likewise 35 gives 24 and 36
    // gives 48.
    if (slope < 9)
        return 6;
    if (slope < 18)
        return 12;
    if (slope < 36)
        return 24;
    return 48;
}

Range<double> between (double low, double high)
{
    return Range<double>::between (low, high);
}

void readMic (toml::Reader& reader, State::Mic& mic)
{
    reader.readBool ("on", mic.on);
    reader.readString ("model", mic.model, true);
    reader.readNumber ("x", mic.x, between (-1.5, 1.5));
    reader.readNumber ("y", mic.y, between (-1.5, 1.5));
    reader.readNumber ("distance", mic.distance, between (0.001, 2.0));
    reader.readNumber ("angle", mic.angle, between (0.0, 90.0));
}

void readBell (toml::Reader& reader, State::Bell& bell)
{
    reader.readNumber ("hz", bell.hz, between (20.0, 20000.0));
    reader.readNumber ("db", bell.db, between (-24.0, 24.0));
    reader.readNumber ("q", bell.q, between (0.1, 20.0));
}

// The shift key stands in microphone B's table although its value belongs to the State itself, so
// it is read here and not in readMic; under microphone A it would count as unrecognised.
void readMics (toml::Reader& root, State& state)
{
    auto mic = root.child ("mic");
    if (! mic)
        return;
    if (auto a = mic->child ("a"))
    {
        readMic (*a, state.micA);
        // finish() comes after the last read of a table, because a key that nobody has read by
        // then is reported as unrecognised.
        a->finish();
    }
    if (auto b = mic->child ("b"))
    {
        readMic (*b, state.micB);
        b->readNumber ("shift", state.shift, between (-2.0, 2.0));
        b->finish();
    }
    mic->finish();
}

void readEq (toml::Reader& root, State::Eq& eq)
{
    auto reader = root.child ("eq");
    if (! reader)
        return;
    const auto slopes = Range<std::int64_t>::between (6, 48);
    std::int64_t highSlope = 12, lowSlope = 12;
    reader->readBool ("on", eq.on);
    reader->readNumber ("high_pass", eq.high_pass, between (0.0, 2000.0));
    reader->readNumber ("low_pass", eq.low_pass, between (0.0, 24000.0));
    reader->readInt ("high_pass_slope", highSlope, slopes, true);
    reader->readInt ("low_pass_slope", lowSlope, slopes, true);
    State::Bell* bells[] = { &eq.bell1, &eq.bell2, &eq.bell3 };
    for (int n = 0; n < 3; ++n)
        if (auto bell = reader->child ("bell" + std::to_string (n + 1)))
        {
            readBell (*bell, *bells[n]);
            bell->finish();
        }
    reader->finish();
    eq.high_pass_slope = snapSlope (highSlope);
    eq.low_pass_slope = snapSlope (lowSlope);
}

// Issues stay in the order they were met, so this is the earliest one not tolerated. The pointer
// leads into the vector and holds only while the vector is not changed; null means nothing fatal.
const toml::Issue* firstFatal (const std::vector<toml::Issue>& issues)
{
    const auto it = std::find_if (issues.begin(), issues.end(), [] (const toml::Issue& i) { return i.tolerated == 0; });
    return it == issues.end() ? nullptr : &*it;
}

// The place in the list is the error kind, so the entries must keep the order of the parser's
// kinds. A kind past the end falls back to the general first entry.
const char* parseErrorWords (std::uint32_t kind)
{
    static const char* const words[] = {
        "it could not be read",
        "it is too large or nested too deeply",
        "it starts with a byte-order mark",
        "it is not valid UTF-8 text",
        "it holds a control character",
        "a carriage return is not followed by a line feed",
        "a key is missing",
        "a key is too long",
        "keys are nested too deeply",
        "\"=\" is missing after a key",
        "a value is missing",
        "a value starts with a character no value can start with",
        "a string is not closed",
        "a string is too long",
        "a string holds an unknown escape",
        "a string holds a bad unicode escape",
        "a number or word is malformed",
        "an integer is too large",
        "a number has more than 9 decimals",
        "a number has too many digits",
        "\",\" or \"]\" is missing in an array",
        "an array is not closed",
        "an array mixes kinds of values",
        "an array is too long",
        "a section header is not closed",
        "a line goes on after its value",
        "a key is given twice",
        "a section is defined twice",
        "a key is used both as a value and as a section",
        "it holds too many items",
        "an inline table is not closed on its line",
        "\",\" or \"}\" is missing in an inline table",
    };
    return kind < sizeof (words) / sizeof (words[0]) ? words[kind] : words[0];
}

std::string where (const toml::Position& at)
{
    if (at.line == 0)
        return {};
    return " (line " + std::to_string (at.line) + ")";
}
} // namespace

StateReading StateReading::ofToml (const char* bytes, std::size_t length)
{
    StateReading reading;
    auto parsed = toml::parse (bytes, length);
    if (const auto* error = std::get_if<toml::ParseError> (&parsed))
    {
        reading.parseError = *error;
        reading.problem = describe (*error);
        return reading;
    }
    // document refers into parsed, which must stay alive while root and its children read from it.
    const auto& document = std::get<toml::Table> (parsed);

    // Every field is read even after a failure, so the issue list tells all that is wrong.
    State state;
    std::int64_t version = 0, hornDb = 0;
    std::string back = "own";
    toml::Reader root (document, reading.issues, true, {});
    // Only 1 is in range, so a file with cabir = 2 gets an out-of-range issue, which describe
    // words as another version. The value itself is not used further.
    root.readInt ("cabir", version, Range<std::int64_t>::between (1, 1), false);
    root.readString ("box", state.box, false);
    root.readString ("back", back, true);
    root.readString ("speaker", state.speaker, true);
    root.readBool ("wall", state.wall);
    root.readString ("cone", state.cone, true);
    root.readString ("room", state.room, true);
    root.readBool ("horn", state.horn);
    root.readInt ("horn_db", hornDb, Range<std::int64_t>::between (-12, 0), true);
    root.readNumber ("blend", state.blend, between (0.0, 1.0));
    root.readBool ("align", state.align);
    root.readBool ("invert", state.invert);
    readMics (root, state);
    readEq (root, state.eq);
    root.finish();

    // Unrecognised keys are tolerated by this reader and do not stop the file. The sentence tells
    // of the first fatal issue alone, while issues keeps them all.
    if (const auto* issue = firstFatal (reading.issues))
    {
        reading.problem = describe (*issue);
        return reading;
    }
    if (state.box.empty())
    {
        reading.problem = "The cabinet file names no box.";
        return reading;
    }
    state.back = backNumber (back);
    state.horn_db = static_cast<double> (hornDb);
    reading.state = std::move (state);
    return reading;
}

StateReading StateReading::ofPreset (const std::string& text)
{
    StateReading reading = ofToml (text.data(), text.size());
    if (! reading.state)
        return reading;

    const auto& box = reading.state->box;
    const Catalog* catalog = nullptr;
    // The bass catalogue is asked first, so a box listed in both counts as a bass box and its
    // microphones are checked against the bass list.
    if (Catalog::containsBox (BassCatalog::get().kinds, box))
        catalog = &BassCatalog::get();
    else if (Catalog::containsBox (GuitarCatalog::get().kinds, box))
        catalog = &GuitarCatalog::get();
    if (catalog == nullptr)
    {
        // box refers into reading.state, so the sentence has to be built before reset() destroys
        // the state.
        reading.problem = "The cabinet file names a box this program does not know: \"" + box + "\".";
        reading.state.reset();
        return reading;
    }
    // Both microphones are checked even when switched off; one with an empty model passes
    // micModelKnown.
    for (const auto* mic : { &reading.state->micA, &reading.state->micB })
        if (! micModelKnown (catalog->mics, *mic))
        {
            reading.problem = "The cabinet file names a microphone this cabinet does not offer: \"" + mic->model + "\".";
            reading.state.reset();
            return reading;
        }
    return reading;
}

std::string StateReading::describe (const toml::ParseError& error)
{
    return std::string ("The cabinet file could not be read: ") + parseErrorWords (error.kind) + " at line "
           + std::to_string (error.line) + ", column " + std::to_string (error.column) + ".";
}

std::string StateReading::describe (const toml::Issue& issue)
{
    const std::string key = "\"" + issue.path + "\"";
    switch (issue.kind)
    {
        case toml::Issue::missing:
            return "The cabinet file has no " + key + "; it may not be a cabinet file.";
        case toml::Issue::wrongType:
            return "In the cabinet file, " + key + " has the wrong kind of value" + where (issue.position) + ".";
        case toml::Issue::outOfRange:
            // issue.path is the full dotted path, so only the top-level cabir key gets this
            // sentence.
            if (issue.path == "cabir")
                return "The cabinet file was written for another version" + where (issue.position) + ".";
            return "In the cabinet file, " + key + " is out of range" + where (issue.position) + ".";
        default:
            return "The cabinet file has an unknown key " + key + where (issue.position) + ".";
    }
}
} // namespace cabir
