#pragma once

#include "cabinet/State.h"

#include <cstdint>
#include <string>

namespace cabir::synth
{
// One microphone's render request: its model and place with the cabinet switches of the
// state that change what it hears.
struct Shot
{
    double micX = 0.0;
    double micY = 0.0;
    double micDistanceM = 0.05;
    bool hornOn = true;
    std::string micModel;
    double micAngleDeg = 0.0;
    double hornDb = 0.0;
    int32_t back = -1;
    std::string speaker;
    bool wall = false;
    std::string cone;
    std::string room;
};

// The shot of one of the state's microphones (whether it is on does not matter here).
Shot shotOf (const State& state, const State::Mic& mic);
} // namespace cabir::synth
