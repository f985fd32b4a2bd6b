#pragma once

#include <cstdint>
#include <string>

namespace cabir
{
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
};
} // namespace cabir
