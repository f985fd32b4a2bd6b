#pragma once

#include <array>

namespace tonewell::tinfinch
{
// The ice world's sky and weather as its shaders take them: the fixed directions of the
// sun, Jupiter and Io's orbit, and what one frame's clock, weather amount, playing levels
// and travel make of them. Pure; computed on the GL thread before a frame.
struct IceSky
{
    using Vec3 = std::array<float, 3>;

    // The sky clock wraps at a whole number of Io's circuits and of Jupiter's turns.
    static constexpr double clockPeriod = 4000.0 * 3.14159265358979323846;
    static constexpr int fullFlakes = 2600;

    struct Fixed
    {
        Vec3 sun, jup, jupRight, jupUp, jupAxis;
        float jupSin, jupCos, ioSin;
    };
    // Made once, on first use.
    static const Fixed& fixed();

    float time = 0;  // uTime, seconds in 0..clockPeriod
    float snow = 0;  // uSnow
    Vec3 horizon {}, mist {};
    float hazeK = 0, sunIntensity = 0;
    float aurora = 0; // strength of the aurora and the limb glow
    Vec3 io {};       // Io's direction
    float travel = 0, speed = 0, glint = 0;

    // clock and odometer as the world keeps them; pulse and fast 0..1 (0 in silence).
    static IceSky of (double clock, float snow, float pulse, float fast, float speed, double odometer);

    // Io's direction at sky time t: an ellipse about Jupiter, one circuit in 571 s.
    static Vec3 ioAt (double t);
    // Jupiter's turn at sky time t, radians in 0..2 pi.
    static double jupiterTurnAt (double t);

    // How many flakes a weather amount draws: none at 0.005 or below, all at 0.88 and up.
    static int flakesFor (float snow);
};
} // namespace tonewell::tinfinch
