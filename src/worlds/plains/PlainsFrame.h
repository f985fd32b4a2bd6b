#pragma once

#include <array>

namespace tonewell::brasslark
{
class PlainsWorld;

// What one picture of the plains needs from the world, worked out on the processor in
// double precision before it reaches the shaders as floats: the camera relative to its
// whole-metre cell, the matrices, the light of the hour, the texture offsets and where the
// terrain levels, rock windows and relic window lie. Pure; GL thread in practice.
struct PlainsFrame
{
    static constexpr double tanHalfFov = 0.23086819; // 26 degrees in all
    static constexpr double nearPlane = 0.5, farPlane = 40000.0;
    static constexpr double horizonShift = 0.2;      // in device units above the centre
    static constexpr int levelCount = 9;             // cells of 1, 2, ... 256 m

    using Vec2 = std::array<float, 2>;
    using Vec3 = std::array<float, 3>;
    using Mat4 = std::array<float, 16>; // column-major

    // Absolute ground position of the eye and the whole-metre cell it stands in.
    double camX = 0, camZ = 0;
    double cellX = 0, cellZ = 0;
    Vec2 camCell {}, camFrac {};
    Vec3 camRel {}; // eye relative to its cell: (frac x, eye height, frac z)
    Vec3 forward {}, right {}, up {}; // camera axes after pitching
    double groundForwardX = 0, groundForwardZ = 0; // heading only
    float aspect = 1;
    Mat4 projection {}, viewProjection {};

    Vec3 sun {}, horizon {}, zenith {}, sunGlow {};
    float hazeK = 0, storm = 0, sunIntensity = 0;
    Vec3 beacon {};
    float lit = 0;

    Vec2 texOff0 {}, texOff1 {}, texOff2 {}, detOff0 {}, detOff1 {};

    struct Level
    {
        double originX = 0, originZ = 0; // absolute, metres
        double cellSize = 1;
    };
    std::array<Level, levelCount> levels {};

    struct RockField
    {
        float cell, probability, smallest, largest;
        int cellsAcross; // cells across the world: hashes wrap at it
        double ahead;    // metres from the eye to the window's centre
        int baseX = 0, baseZ = 0;
    };
    std::array<RockField, 2> rocks { { { 3.5f, 0.3f, 0.22f, 1.0f, 190000, 33.6 }, { 25.0f, 0.045f, 1.2f, 4.2f, 26600, 240.0 } } };
    static constexpr int rockWindow = 32;

    int relicFirstX = 0, relicFirstZ = 0; // first cell of the 4 x 4 relic window

    // The picture of the world at this size in pixels.
    static PlainsFrame of (const PlainsWorld& world, int width, int height);

    // Where a level's finer neighbour lies in its own cells, clamped to 0..64 per axis.
    static std::array<int, 2> holeOf (const Level& level, const Level& finer);
};
} // namespace tonewell::brasslark
