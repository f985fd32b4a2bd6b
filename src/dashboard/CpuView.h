#pragma once

#include "dashboard/CpuTerrain.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace tonewell::brasslark
{
// The "1993 (CPU)" view of a world: an 8-bit indexed frame drawn on the processor in the
// manner of an old PC game (a perspective cloud ceiling, a backdrop, a voxel landscape drawn
// slice by slice with haze), converted through a 256-colour palette into an image. Needs no
// GPU. The world is generated once, at the first frame, from the time of day.
// Message thread only; the owner passes the windscreen's controls in on every frame.
class CpuView
{
public:
    // Where the view reads time: a monotonic clock in seconds for motion and timing, and the
    // seconds since midnight (UTC) that seed the world.
    struct Clocks
    {
        std::function<double()> now;
        std::function<double()> secondsSinceMidnight;
    };

    // What the windscreen hands in for a frame.
    struct Inputs
    {
        int width = 0, height = 0; // the component
        float renderScale = 1.0f;
        int look = 0; // the world's look, read at generation only
        int gear = 1;
        bool turbo = false, hold = false;
        float steer = 0.0f; // steering sum; beyond -1..1 counts as -1 or 1
    };

    explicit CpuView (Clocks clocks);
    ~CpuView();

    // Draws one frame into `image`; with `advance` the camera first moves on by the time
    // since the previous frame, without it the same position is drawn again.
    void render (const Inputs& in, bool advance);

    // Speed the camera aims at, in grid cells a second.
    static double targetSpeed (int gear, bool turbo, bool hold);

    juce::Image image;          // the last frame, W x H
    double speed = 2.0;         // current speed in cells a second
    int frames = 0;             // frames drawn (the owner resets it when it takes the count)
    unsigned drawn = 0;         // frames drawn since construction; never reset
    float ms = -1.0f;           // smoothed drawing time of a frame in ms; -1 before the first

    std::unique_ptr<CpuTerrain> terrain; // null until the first frame
    std::array<uint32_t, 256> palette {};
    std::vector<uint8_t> frame; // indexed, W x H, row-major from the top
    std::vector<int> columnTop, columnShade;
    // The ridges or the planet, which stand still while the camera moves: drawn once per
    // frame size, 0 where they leave the sky showing, and laid over each frame.
    std::vector<uint8_t> backdrop;
    int backdropFirst = 0, backdropLast = -1;
    int W = 0, H = 0;
    double aspect = -1, stretch = 1, unit = 0;
    int horizon = 0, skyRows = 0, hazeRows = 0;
    double forward = 0, lateral = 0; // camera, in sixteenths of a cell, in [0, 65536)
    double lastTime = 0;

private:
    void build (int look);
    void fitFrame (const Inputs& in);
    void move (const Inputs& in, bool advance);
    int eyeHeight() const;
    void drawClouds (int eye);
    void drawSkyAndHaze (int eye);
    void drawBackdrop();
    void drawRidges();
    void drawRidge (const std::array<float, CpuTerrain::ridgeSamples>& profile, double k, double offX, double offY, int base);
    void drawIcePlanet();
    void drawRingedPlanet();
    void drawTerrain (int eye);
    void drawSlice (int depth, int eye, const std::array<uint8_t, 256>& remap);
    std::array<uint8_t, 256> sliceRemap (int depth) const;
    void toImage();

    Clocks clocks;
};
} // namespace tonewell::brasslark
