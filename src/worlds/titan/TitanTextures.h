#pragma once

#include <cstdint>
#include <vector>

namespace tonewell::copperwren
{
// The two 256 x 256 RGBA8 textures every titan view samples, made once per drive from
// fixed seeds: the noise texture (four tileable fractal noises, one per channel: shore,
// dunes, mist, froth and frost streaks) and the ripple texture (slope x, slope z, slope
// square and height of a fixed spectrum of 46 small waves). Rows are v, columns u.
// coastAt is the processor's twin of the shader's shore term, so the autopilot steers
// round the shore that is drawn.
class TitanTextures
{
public:
    static constexpr int size = 256;

    std::vector<uint8_t> noise;
    std::vector<uint8_t> ripple;
    // RMS of one normalised slope component of the ripple texture; the shader's ripple
    // weights are divided by it so that each layer's weight is its RMS slope.
    double rippleRms = 1.0;

    void make();
    bool made() const { return ! noise.empty(); }

    // Shore weight 0..1 at world (x, z) in metres; repeats every 598000 m both ways.
    double coastAt (double x, double z) const;

    // The start place: open sea, the shore in the middle distance and the view toward the
    // sun, the volcano and the storm clear. Leaves x, z alone when no candidate is clear.
    void findStartPlace (double& x, double& z) const;

private:
    void makeNoise();
    void makeRipple();
    double sample (int channel, double u, double v) const;
};
} // namespace tonewell::copperwren
