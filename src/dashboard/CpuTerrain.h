#pragma once

#include <array>
#include <cstdint>

namespace tonewell::brasslark
{
// The generated world of the "1993" view: 256 x 256 toroidal byte grids (cell (x, y) at
// 256 y + x) of heights, terrain shades and cloud shades, and the two mountain-ridge profiles
// of the plains look. Made once from a seed; plain data afterwards.
struct CpuTerrain
{
    static constexpr int side = 256;
    static constexpr int cells = side * side;
    static constexpr int ridgeSamples = 1024;

    std::array<uint8_t, cells> heights {};
    std::array<uint8_t, cells> colours {};
    std::array<uint8_t, cells> clouds {};
    std::array<float, ridgeSamples> ridgeFar {};
    std::array<float, ridgeSamples> ridgeNear {};
    int look = 0;

    // The world of a look (0 plains, 1 ice, 2 titan) from the seed `timerTicks` gives.
    static CpuTerrain generate (int look, uint32_t seed);

    // The seed of a time of day: the PC timer's ticks since midnight, 15 bits.
    static uint32_t timerTicks (double secondsSinceMidnight);

    // The view's random generator: the next state, and the state as a number in [0, 1).
    static uint32_t next (uint32_t state) { return (state * 171u + 11213u) % 53125u; }
    static double unit (uint32_t state) { return state / 53125.0; }

private:
    void makeClouds (uint32_t seed);
    void makeHeights (uint32_t seed);
    void shadeSlopes();
    void makeSea();
    void makeRidges (uint32_t seed);
    void smoothHeights();
};
} // namespace tonewell::brasslark
