#pragma once

namespace tonewell::tinfinch
{
// A steel structure on the ice, one at most per 70 m cell.
struct Structure
{
    double x = 0.0, z = 0.0; // foot, metres
    float radius = 0.0f;     // footprint
    float scale = 1.0f;
    int variant = 0;         // 0 mast, 1 gantry, 2 dish, 3 module
    int i = 0, j = 0;        // cell
};
} // namespace tonewell::tinfinch
