/*
 * Generates the landscape of the view from one seed. Every random number descends from that seed
 * through `next`, so equal seeds and looks give equal worlds. The order in generate matters:
 * slopes and sea are shaded from the unsmoothed heights, and smoothHeights runs last, changing the
 * ground's shape but not its shades. The shade ranges written here are the palette ranges that
 * CpuView remaps or draws directly.
 */
#include "dashboard/CpuTerrain.h"

#include "worlds/Heightmap.h"

#include <algorithm>
#include <cmath>

namespace tonewell::brasslark
{
namespace
{
// The cell count is a power of two, so masking wraps an index in either direction: -257 becomes
// 65279.
constexpr int mask = CpuTerrain::cells - 1;
constexpr double pi = 3.14159265358979323846;

int nearest (double v) { return (int) std::lround (v); }

// Works in place on the caller's grid, so the cells preset by the caller are part of the input.
void subdivideWhole (std::array<uint8_t, CpuTerrain::cells>& grid, uint32_t seed)
{
    Heightmap map { grid.data(), seed };
    map.subdivide (0, 0, CpuTerrain::side);
}

// Midpoint displacement on a ring of 1024 samples, normalised to 0..1.
std::array<float, CpuTerrain::ridgeSamples> ridgeProfile (uint32_t& state)
{
    // Sample 0 stays 0 and sample 512 gets a random height; each pass then sets the midpoints
    // between known samples, with half the previous random range. The modulo closes the ring:
    // sample 768 averages samples 512 and 0. `state` is advanced for the caller, so a second call
    // yields a different profile.
    constexpr int n = CpuTerrain::ridgeSamples;
    std::array<double, n> p {};
    state = CpuTerrain::next (state);
    p[n / 2] = CpuTerrain::unit (state) - 0.5;
    for (int spacing = n / 4; spacing >= 1; spacing /= 2)
        for (int j = spacing; j < n; j += 2 * spacing)
        {
            state = CpuTerrain::next (state);
            p[(size_t) j] = (p[(size_t) (j - spacing)] + p[(size_t) ((j + spacing) % n)]) / 2
                          + (spacing / 512.0) * (CpuTerrain::unit (state) - 0.5);
        }
    const auto [low, high] = std::minmax_element (p.begin(), p.end());
    // The lower limit on the range avoids a division by zero on a flat profile.
    const double lo = *low, range = std::max (*high - lo, 0.000001);
    std::array<float, n> q {};
    for (int i = 0; i < n; ++i)
        q[(size_t) i] = (float) ((p[(size_t) i] - lo) / range);
    return q;
}

void shapeRidge (std::array<float, CpuTerrain::ridgeSamples>& q, float floor, float height)
{
    // Everything up to `floor` becomes flat ground, which also keeps the base of pow positive. The
    // rest is rescaled: with floor 0.36 and height 0.4, 0.68 becomes about 0.16 and 1 becomes 0.4.
    // Heights are fractions of the frame height.
    for (auto& v : q)
        v = v > floor ? height * std::pow ((v - floor) / (1.0f - floor), 1.3f) : 0.0f;
}
} // namespace

uint32_t CpuTerrain::timerTicks (double secondsSinceMidnight)
{
    // About 18.2 ticks a second, so the 15 bits repeat roughly every half hour: 3600 seconds is
    // tick 65543, which leaves 7.
    return (uint32_t) (int64_t) (secondsSinceMidnight * 1193180.0 / 65536.0) & 0x7fffu;
}

CpuTerrain CpuTerrain::generate (int look, uint32_t seed)
{
    CpuTerrain t;
    t.look = look;
    const uint32_t s1 = next (seed), s2 = next (s1);
    t.makeClouds (s1);
    t.makeHeights (s2);
    if (look == 2)
        t.makeSea();
    else
        t.shadeSlopes();
    if (look == 0)
        t.makeRidges (s2);
    t.smoothHeights();
    return t;
}

void CpuTerrain::makeClouds (uint32_t seed)
{
    clouds.fill (255);
    clouds[0] = 0;
    clouds[128] = 254;
    clouds[128 * side] = 254;
    clouds[128 * side + 128] = 0;
    subdivideWhole (clouds, seed);
    // Squeezes the clouds into 64..95, the 32 entries of the cloud ramp.
    for (auto& v : clouds)
        v = (uint8_t) (64 + v / 8);
}

void CpuTerrain::makeHeights (uint32_t seed)
{
    heights.fill (255);
    heights[0] = 128;
    subdivideWhole (heights, seed);
    auto& h = heights;
    // Averages in place, so the cell at -257 has usually been averaged already while those ahead
    // have not. Changing the scan order changes the terrain.
    for (int i = 0; i < cells; ++i)
        h[(size_t) i] = (uint8_t) ((h[(size_t) i] + h[(size_t) ((i + 4) & mask)] + h[(size_t) ((i - 257) & mask)]
                                    + h[(size_t) ((i + 514) & mask)]) / 4);
}

// Flattens the land and lights its slopes from the side.
void CpuTerrain::shadeSlopes()
{
    // Heights end up in 96..159 and, below, shades in 0..63, with 32 for level ground.
    for (auto& v : heights)
        v = (uint8_t) (128 + (v - 128) / 4);
    for (int i = 0; i < cells; ++i)
        colours[(size_t) i] = (uint8_t) (32 + std::clamp (2 * (heights[(size_t) i] - heights[(size_t) ((i + 3) & mask)]), -32, 31));
}

// The lowest cells become a flat, rippled sea; the land rises from its shore.
void CpuTerrain::makeSea()
{
    std::array<int, 256> count {};
    for (const auto v : heights)
        ++count[v];
    // Walks down from the highest level until more than 4096 cells are counted. The cells strictly
    // above `level` are then at most 4096, a sixteenth of the grid, and they become the land.
    int level = 255, above = 0;
    for (; level > 0; --level)
    {
        above += count[(size_t) level];
        if (above > 4096)
            break;
    }
    // Slopes need the old heights of neighbours that this loop may already have overwritten, hence
    // the copy.
    const auto before = heights;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
        {
            const int i = y * side + x, h = before[(size_t) i];
            if (h <= level)
            {
                // Whole numbers of waves across 256 cells let the ripples join up where the grid
                // wraps.
                const double wave = 11 * std::sin (2 * pi * (37 * y + 3 * x) / 256.0) + 5 * std::sin (2 * pi * (61 * y - 11 * x) / 256.0);
                const int below = before[(size_t) (((y + 2) & 255) * side + x)];
                heights[(size_t) i] = 128;
                colours[(size_t) i] = (uint8_t) (96 + std::clamp (h + nearest (wave) - below, -31, 31));
            }
            else
            {
                // Land starts at the sea's height of 128, so the shore has no cliff, and can reach
                // at most 255. Its shades 0..31 stay clear of the sea's 65..127, because the view
                // remaps the two differently.
                heights[(size_t) i] = (uint8_t) (128 + (h - level) / 2);
                colours[(size_t) i] = (uint8_t) std::clamp (h - before[(size_t) ((i + 3) & mask)] + 16, 0, 31);
            }
        }
}

void CpuTerrain::makeRidges (uint32_t seed)
{
    uint32_t state = seed ^ 0x5a5au;
    // The near ridge draws its numbers first; swapping these calls would change both skylines.
    ridgeNear = ridgeProfile (state);
    ridgeFar = ridgeProfile (state);
    shapeRidge (ridgeNear, 0.36f, 0.4f);
    shapeRidge (ridgeFar, 0.32f, 0.12f);
}

void CpuTerrain::smoothHeights()
{
    auto& h = heights;
    for (int i = 0; i < cells; ++i)
        h[(size_t) i] = (uint8_t) ((h[(size_t) i] + h[(size_t) ((i + 1) & mask)] + h[(size_t) ((i + 257) & mask)]
                                    + h[(size_t) ((i + 256) & mask)]) / 4);
}
} // namespace tonewell::brasslark
