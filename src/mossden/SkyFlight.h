#pragma once

#include <array>

// The OpenGL sky's flight: how the lever's flight value, the steering and the playing move
// it from frame to frame, what the shader is handed, and where the glass sits in an editor
// window. Pure arithmetic, no GL; the render thread owns a Flight.
namespace tonewell::mossden
{
// The flight state, every member 0 at the start except the speed.
struct Flight
{
    float speed = 0.05f;
    double distance = 0;
    float r1 = 0, r2 = 0, r3 = 0, slide = 0;
    std::array<float, 4> drifts {}, phases {};
    std::array<float, 2> cloudDrifts {}, cloudPhases {};
    float flash = 0, glow = 0;
};

// One take of the playing: linear input peak and the fast-to-slow energy ratio (1 = steady).
struct Heard
{
    float level = 0, ratio = 1;
};

// What the sky's fragment shader is handed for a frame.
struct SkyUniforms
{
    float travel, speed, warp, focus, roll, slide;
    std::array<float, 4> drift;
    std::array<float, 2> cloudDrift;
    float shine, cloudShine;
};

// The cruise speed of a flight value 0..1 over one value per lever detent.
float cruiseSpeed (float flight, const std::array<float, 4>& perDetent);
// The OpenGL sky's speeds per detent.
constexpr std::array<float, 4> glSpeeds { 0.05f, 0.16f, 1.8f, 3.0f };

// Advances the flight by dt seconds (negative counts as 0, more than 0.05 as 0.05) towards
// the flight value's speed, banking after the steer; `heard` flares it (pass level 0 when
// the sky is not lit by the guitar).
void stepFlight (Flight& state, double dt, float flight, float steer, Heard heard);

SkyUniforms uniformsOf (const Flight& state);

// Where the sky goes in an editor window of w x h pixels: the stage fitted as the console
// fits it (offsets to whole pixels, halves away from zero).
struct Placement
{
    float glassX, glassY, glassW, glassH;
    float shieldX, shieldY, shieldW, shieldH;
    float width, height;
};
Placement placementFor (int w, int h);
} // namespace tonewell::mossden
