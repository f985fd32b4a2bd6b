#pragma once

#include "worlds/ice/IceSky.h"
#include "worlds/ice/IceTerrain.h"

#include <array>

namespace tonewell::tinfinch
{
class IceWorld;

// What one picture of the ice needs from the world, worked out on the processor in double
// precision before it reaches the shaders as floats: the camera relative to its whole-metre
// cell, the matrices, the terrain offsets, the sky and weather, the lamps, where the eight
// terrain rings and the structure window lie, and how many flakes fall. Pure; GL thread in
// practice.
struct IceFrame
{
    static constexpr double tanHalfFov = 0.23086819; // 13 degrees up and down
    static constexpr double horizonShift = 0.2;      // device units above the centre
    static constexpr int ringCount = 8;              // cells of 1, 2, ... 128 m
    static constexpr int structureWindow = 48;       // structure cells across
    static constexpr double structureAhead = 1008.0; // metres to the window's centre

    using Vec2 = std::array<float, 2>;
    using Vec3 = std::array<float, 3>;
    using Mat4 = std::array<float, 16>; // column-major

    double camX = 0, camZ = 0;
    double cellX = 0, cellZ = 0;
    Vec3 camRel {}; // the eye relative to its cell: (frac x, eye height, frac z)
    Vec3 forward {}, right {}, up {};
    float aspect = 1;
    Mat4 projection {}, viewProjection {};

    IceTerrain::Uniforms terrain {};
    Vec2 detOff0 {}, detOff1 {}, detOff2 {}; // ripples 3.1 m, crust 0.45 m, glints 0.13 m
    Vec2 grainOff {}, frostOff {};          // the steel's brush grain and frost, per metre x 0.9 and 0.35

    IceSky sky;
    float lampLevel = 0;
    Vec3 lamp {};
    float lit = 0;
    int flakes = 0;

    struct Ring
    {
        double originX = 0, originZ = 0; // absolute, metres
        double cellSize = 1;
    };
    std::array<Ring, ringCount> rings {};

    int structBaseX = 0, structBaseZ = 0; // first cell of the structure window

    // The picture of the world at this size in pixels.
    static IceFrame of (const IceWorld& world, int width, int height);

    // Where a ring's finer neighbour lies in its own cells, clamped to 0..64 per axis.
    static std::array<int, 2> holeOf (const Ring& ring, const Ring& finer);
};
} // namespace tonewell::tinfinch
