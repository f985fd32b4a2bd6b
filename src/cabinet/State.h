#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cabir
{
namespace toml
{
class Table;
}

struct DecodedState;

// The settings of one synthesised cabinet: box, back, speaker options, horn, two
// microphones, how the two are mixed, and a post EQ. A default State holds the defaults
// every reader starts from.
struct State
{
    struct Mic
    {
        bool on = true;
        std::string model;     // catalogue microphone key; empty for the box's own
        double x = -0.3;       // cone radii from the first driver's centre
        double y = 0.0;
        double distance = 0.05; // metres
        double angle = 0.0;     // degrees off axis
    };

    struct Bell
    {
        double hz = 250.0;
        double db = 0.0;
        double q = 1.0;
    };

    struct Eq
    {
        bool on = false;
        double high_pass = 0.0; // Hz, 0 for none
        double low_pass = 0.0;  // Hz, 0 for none
        int32_t high_pass_slope = 12;
        int32_t low_pass_slope = 12;
        Bell bell1 { 250.0, 0.0, 1.0 };
        Bell bell2 { 800.0, 0.0, 1.0 };
        Bell bell3 { 3500.0, 0.0, 1.0 };
    };

    std::string box;
    int32_t back = -1; // -1 the box's own, 0 closed, 1 ported, 2 open, 3 half
    std::string speaker;
    bool wall = false;
    std::string cone;
    std::string room;
    bool horn = true;
    double horn_db = 0.0;
    Mic micA {};
    Mic micB { false, "u87", 0.4, 0.0, 0.25, 0.0 };
    double blend = 0.5;  // share of microphone B
    bool align = true;
    bool invert = false; // polarity of microphone B
    double shift = 0.0;  // milliseconds, moves microphone B against A
    Eq eq {};

    // The cab TOML text of a state; empty when a field cannot be written (a decimal that
    // is not finite or too large, a string that is not UTF-8 or too long).
    static std::string toToml (const State& state);

    // The state a cab TOML text describes. Nothing when the text does not parse, a known
    // key has the wrong type or lies out of range, or box is missing or empty; keys it
    // does not know are ignored.
    static std::optional<State> fromToml (const char* bytes, std::size_t length);

    // A stored cabinet text: the state when the catalogues accept it, else the default
    // state with read false. Never fails.
    static DecodedState fromText (const std::string& text);

    // One microphone's table: on, model (when set, or always), x, y, distance, angle.
    static toml::Table micTable (const Mic& mic, bool alwaysModel = false);
};

// Every field equal, texts byte for byte.
bool operator== (const State::Mic& a, const State::Mic& b);
bool operator== (const State::Bell& a, const State::Bell& b);
bool operator== (const State::Eq& a, const State::Eq& b);
bool operator== (const State& a, const State& b);
inline bool operator!= (const State& a, const State& b) { return ! (a == b); }

struct DecodedState
{
    State state;
    bool read = false;
};

// fromToml, then the catalogue test: the box must be a kind of the bass catalogue (asked
// first) or of the guitar catalogue, and both microphone models must be listed there.
std::optional<State> parsePreset (const std::string& text);

// True when the microphone names no model or one of the listed keys exactly.
bool micModelKnown (const std::vector<std::string>& mics, const State::Mic& mic);
} // namespace cabir
