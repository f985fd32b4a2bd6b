#pragma once

#include <array>
#include <string>

namespace tonewell::copperwren
{
// The constants the titan shaders share with the simulation, printed as GLSL from the same
// numbers the processor uses (shore scales, wiper geometry, ripple weights normalised by
// the texture actually built, the colour table), so the two sides cannot drift apart.
// Shader texts pull them in with #include <name>. Pure functions over constant data.
class TitanPrologues
{
public:
    struct Colour
    {
        double r, g, b;
    };
    // The colour table in linear light, (n / 255)^2.2 of its 8-bit values.
    struct Colours
    {
        Colour horizon, zenith, glow, mist, land, body, ambient;
        Colour foam, foamShade, vapourLit, vapourShade, stormDark, stormLit, flash;
    };
    struct RippleLayer
    {
        double length, angle, drift, weight, offsetU, offsetV;
    };

    static const Colours& colours();
    static const std::array<RippleLayer, 3>& rippleLayers();

    static std::string profile();
    static std::string world();
    static std::string scene();
    static std::string ripples (double rippleRms);
    static std::string drizzle();
    static std::string glass();

    static std::string number (double v);
    static std::string vec3 (const Colour& c);
};
} // namespace tonewell::copperwren
