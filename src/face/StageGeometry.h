#pragma once

// Plain places on the 1672 x 941 design stage of the amp faces (y grows downwards), kept
// as constant data so that the art program and the editors read the same numbers.
namespace tonewell::face
{
constexpr float stageWidth = 1672.0f;
constexpr float stageHeight = 941.0f;

struct StagePoint
{
    float x = 0, y = 0;
};

struct StageBox
{
    float x = 0, y = 0, width = 0, height = 0;

    constexpr float centreX() const { return x + width * 0.5f; }
    constexpr float centreY() const { return y + height * 0.5f; }
    constexpr bool isEmpty() const { return width <= 0 || height <= 0; }
};

// A knob with its light ring: ring centre, ring radius, ring width and knob size.
struct KnobPlace
{
    float x = 0, y = 0, ringRadius = 0, ringWidth = 0, knob = 0;
};
} // namespace tonewell::face
