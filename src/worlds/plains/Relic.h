#pragma once

namespace tonewell::brasslark
{
// A wrecked craft on the plains, one at most per 532 m cell.
struct Relic
{
    double x = 0.0, z = 0.0; // centre, metres
    float size = 0.0f;       // radius the vehicle keeps out of, less its own margin
    int kind = 0;            // 0 wherry, 1 small-wherry, 2 lander, 3 winged-wherry
    int cellX = 0, cellZ = 0;
};
} // namespace tonewell::brasslark
