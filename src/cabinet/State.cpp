/*
 * Turns a State into TOML text, hands reading over to StateReading, and defines when two states
 * are equal. toToml builds tables for the root, the microphones and the equaliser, then writes
 * them in turn; a number that cannot be written anywhere makes the whole result empty instead of
 * partial. Equality also decides whether the equaliser is written at all, so a new field has to be
 * added to both the comparison and the tables.
 */
#include "cabinet/State.h"

#include "cabinet/StateReading.h"
#include "cabinet/TomlTable.h"
#include "cabinet/TomlWriter.h"

#include <algorithm>
#include <cmath>

namespace cabir
{
namespace
{
using toml::Decimal;
using toml::Table;
using toml::Value;

// Negative values give "own", 0 to 3 pick a word in order, and anything above 3 also gives "half".
const char* backWord (int32_t back)
{
    if (back < 0)
        return "own";
    static const char* const words[] = { "closed", "ported", "open", "half" };
    return words[std::min (back, 3)];
}

// An integer line of a double field, rounded half away from zero. A value with no integer
// (not finite, or beyond 64 bits) makes the whole text unwritable, like a bad decimal.
bool addRounded (Table& table, const char* key, double x)
{
    const double r = std::round (x);
    // Negated so that NaN fails as well. 9.2e18 lies just under 2^63, about 9.223e18, which keeps
    // the cast below defined.
    if (! (std::fabs (r) < 9.2e18))
        return false;
    table.insert (key, Value::ofInteger (static_cast<std::int64_t> (r)), {});
    return true;
}

void addDecimal (Table& table, const char* key, double x, int decimals)
{
    // An invalid decimal (NaN, too large) stays in the table and fails the writer.
    table.insert (key, Value::ofDecimal (Decimal::fromDouble (x, decimals)), {});
}

void addString (Table& table, const char* key, const std::string& text)
{
    table.insert (key, Value::ofString (text), {});
}

void addBool (Table& table, const char* key, bool flag)
{
    table.insert (key, Value::ofBoolean (flag), {});
}

bool isPlain (const State::Eq& eq)
{
    // Relies on operator== covering each field: one missing there could be changed and still leave
    // the section unwritten.
    return eq == State::Eq {};
}

Table rootTable (const State& s, bool& ok)
{
    Table root;
    root.insert ("cabir", Value::ofInteger (1), {});
    addString (root, "box", s.box);
    addString (root, "back", backWord (s.back));
    // Empty names and a false wall leave no line, while box, back and the keys from horn on are
    // written for every state.
    if (! s.speaker.empty())
        addString (root, "speaker", s.speaker);
    if (s.wall)
        addBool (root, "wall", true);
    if (! s.cone.empty())
        addString (root, "cone", s.cone);
    if (! s.room.empty())
        addString (root, "room", s.room);
    addBool (root, "horn", s.horn);
    // The call stands left of && so that it runs even when ok is already false; a failure once
    // noted is never undone.
    ok = addRounded (root, "horn_db", s.horn_db) && ok;
    addDecimal (root, "blend", s.blend, 3);
    addBool (root, "align", s.align);
    addBool (root, "invert", s.invert);
    return root;
}

Table bellTable (const State::Bell& bell, bool& ok)
{
    Table table;
    ok = addRounded (table, "hz", bell.hz) && ok;
    addDecimal (table, "db", bell.db, 1);
    addDecimal (table, "q", bell.q, 2);
    return table;
}

Table eqTable (const State::Eq& eq, bool& ok)
{
    Table table;
    addBool (table, "on", eq.on);
    ok = addRounded (table, "high_pass", eq.high_pass) && ok;
    ok = addRounded (table, "low_pass", eq.low_pass) && ok;
    table.insert ("high_pass_slope", Value::ofInteger (eq.high_pass_slope), {});
    table.insert ("low_pass_slope", Value::ofInteger (eq.low_pass_slope), {});
    // The bells become nested tables and report into the same ok, so one bad frequency in any of
    // them fails the whole text.
    table.insert ("bell1", Value::ofTable (bellTable (eq.bell1, ok)), {});
    table.insert ("bell2", Value::ofTable (bellTable (eq.bell2, ok)), {});
    table.insert ("bell3", Value::ofTable (bellTable (eq.bell3, ok)), {});
    return table;
}

} // namespace

Table State::micTable (const Mic& mic, bool alwaysModel)
{
    Table table;
    addBool (table, "on", mic.on);
    // An empty model normally leaves no line; alwaysModel writes it as an empty string instead.
    if (alwaysModel || ! mic.model.empty())
        addString (table, "model", mic.model);
    addDecimal (table, "x", mic.x, 3);
    addDecimal (table, "y", mic.y, 3);
    addDecimal (table, "distance", mic.distance, 3);
    addDecimal (table, "angle", mic.angle, 1);
    return table;
}

std::string State::toToml (const State& state)
{
    bool ok = true;
    const Table root = rootTable (state, ok);
    const Table micA = micTable (state.micA);
    // Microphone B reads back as "u87" without a model line, so its empty model (the
    // box's own microphone) is written out to keep it.
    Table micB = micTable (state.micB, state.micB.model.empty());
    // The shift is a field of the state, not of a microphone, but its line goes in the mic.b
    // section.
    addDecimal (micB, "shift", state.shift, 3);

    // The two microphone sections are written under their dotted names directly, so the
    // text has no empty "[mic]" section and nothing has to be cut out of it afterwards.
    toml::Writer writer;
    toml::writeTable (writer, root, {}, 0);
    toml::writeHeader (writer, "mic.a", false);
    toml::writeTable (writer, micA, "mic.a", 2);
    toml::writeHeader (writer, "mic.b", false);
    toml::writeTable (writer, micB, "mic.b", 2);
    // An equaliser at its defaults leaves no section. One that is switched off but has other
    // values changed is still written, so those settings are kept.
    if (! isPlain (state.eq))
    {
        const Table eq = eqTable (state.eq, ok);
        toml::writeHeader (writer, "eq", false);
        toml::writeTable (writer, eq, "eq", 1);
    }
    // Checked last because both flags collect failures along the way: ok from the rounded
    // integers, writer.failed from the writing itself. Callers must take an empty string as
    // failure.
    if (writer.failed || ! ok)
        return {};
    // A member of a local is not moved by a plain return, so the move saves copying the text.
    return std::move (writer.text);
}

std::optional<State> State::fromToml (const char* bytes, std::size_t length)
{
    return StateReading::ofToml (bytes, length).state;
}

DecodedState State::fromText (const std::string& text)
{
    // Goes through parsePreset, not fromToml; text that gives no state yields a default
    // DecodedState.
    if (auto state = parsePreset (text))
        return { std::move (*state), true };
    return {};
}

std::optional<State> parsePreset (const std::string& text)
{
    return StateReading::ofPreset (text).state;
}

bool micModelKnown (const std::vector<std::string>& mics, const State::Mic& mic)
{
    // An empty model is accepted whatever the list holds, even an empty list; other names must
    // match an entry exactly, including case.
    return mic.model.empty() || std::find (mics.begin(), mics.end(), mic.model) != mics.end();
}

bool operator== (const State::Mic& a, const State::Mic& b)
{
    // Doubles are compared exactly here and below, with no tolerance, so a NaN makes a state
    // unequal even to itself.
    return a.on == b.on && a.model == b.model && a.x == b.x && a.y == b.y && a.distance == b.distance
           && a.angle == b.angle;
}

bool operator== (const State::Bell& a, const State::Bell& b)
{
    return a.hz == b.hz && a.db == b.db && a.q == b.q;
}

bool operator== (const State::Eq& a, const State::Eq& b)
{
    return a.on == b.on && a.high_pass == b.high_pass && a.low_pass == b.low_pass
           && a.high_pass_slope == b.high_pass_slope && a.low_pass_slope == b.low_pass_slope && a.bell1 == b.bell1
           && a.bell2 == b.bell2 && a.bell3 == b.bell3;
}

bool operator== (const State& a, const State& b)
{
    // Takes in both microphones and the equaliser through their own operators, so a microphone
    // that is off still counts: moving it makes the states differ.
    return a.box == b.box && a.back == b.back && a.speaker == b.speaker && a.wall == b.wall && a.cone == b.cone
           && a.room == b.room && a.horn == b.horn && a.horn_db == b.horn_db && a.micA == b.micA && a.micB == b.micB
           && a.blend == b.blend && a.align == b.align && a.invert == b.invert && a.shift == b.shift && a.eq == b.eq;
}
} // namespace cabir
