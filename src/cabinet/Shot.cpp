/*
 * Copies one microphone's place and model and the cabinet settings into a Shot, leaving out mixing
 * and equaliser values, so changing those gives an equal request.
 */
#include "cabinet/Shot.h"

namespace cabir::synth
{
Shot shotOf (const State& state, const State::Mic& mic)
{
    Shot shot;
    shot.micX = mic.x;
    shot.micY = mic.y;
    shot.micDistanceM = mic.distance;
    shot.hornOn = state.horn;
    shot.micModel = mic.model;
    shot.micAngleDeg = mic.angle;
    shot.hornDb = state.horn_db;
    shot.back = state.back;
    shot.speaker = state.speaker;
    shot.wall = state.wall;
    shot.cone = state.cone;
    shot.room = state.room;
    return shot;
}
} // namespace cabir::synth
