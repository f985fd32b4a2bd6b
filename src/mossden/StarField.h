#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <vector>

namespace tonewell::mossden
{
// The CPU sky's content and motion, apart from its drawing: 700 stars streaming towards the
// viewer, two nebula layers swelling past, made from a fixed seed so every editor shows the
// same sky. Message thread.
class StarField
{
public:
    struct Star
    {
        float x, y, z, w;
    };
    struct Nebula
    {
        int image = 0;
        float phase = 0, angle = 0, drift = 0, offsetX = 0, offsetY = 0;
    };

    StarField();

    // The next draw of the 48-bit generator, 0..0.99999988.
    float draw();

    // Advances by dt seconds (0..0.05) at the flight value 0..1 and the steer -1..1.
    void step (float dt, float flight, float steer);

    // The nebula images (480 x 240), made from the generator at construction.
    static constexpr int nebulaWidth = 480, nebulaHeight = 240;

    std::vector<Star> stars;
    std::array<juce::Image, 3> nebulae;
    std::array<Nebula, 2> layers;
    std::uint64_t seed = 3239;
    float speed = 0.04f;
    float s1 = 0, s2 = 0, s3 = 0, lateral = 0;

private:
    juce::Image makeNebula();
};

// The CPU sky's speeds per detent.
constexpr std::array<float, 4> cpuSpeeds { 0.05f, 0.16f, 0.42f, 1.6f };

// Five octaves of value noise over a 256-entry table.
float nebulaNoise (const std::array<float, 256>& table, float x, float y);

// Ticks the CPU sky accepts: at most 62 a second, the first of a run stepping 0, later ones
// stepping the time since the previous one, at most 0.05 s.
struct TickClock
{
    double lastAccepted = 0, previous = 0;
    bool started = false;
    // The step of a tick at `now` seconds, or a negative value when the tick is dropped.
    double accept (double now);
};
} // namespace tonewell::mossden
