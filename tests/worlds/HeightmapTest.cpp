#include "StateHash.h"

#include "worlds/Heightmap.h"

#include <gtest/gtest.h>

#include <array>

using tonewell::brasslark::Heightmap;

namespace
{
using Grid = std::array<uint8_t, 256 * 256>;

// A grid of unset cells with only (0, 0) seeded, filled whole.
Grid filled (uint32_t seed, void (*preset) (Grid&) = nullptr)
{
    Grid g;
    g.fill (255);
    g[0] = 128;
    if (preset != nullptr)
        preset (g);
    Heightmap map { g.data(), seed };
    map.subdivide (0, 0, 256);
    return g;
}

uint64_t hashOf (const Grid& g)
{
    return tonewell::worlds::test::StateHash().add (g.data(), g.size()).value();
}

TEST (Heightmap, FillsTheWholeTorusTheSameWayEveryRun)
{
    const Grid g = filled (4711);
    for (size_t i = 0; i < g.size(); ++i)
        ASSERT_LE (g[i], 254) << "cell " << i;
    EXPECT_EQ (g[0], 128);
    EXPECT_EQ (hashOf (g), 16575388229205921286ull);
    EXPECT_EQ (g, filled (4711));
    EXPECT_NE (g, filled (4712));
}

TEST (Heightmap, KeepsSetCellsButAlwaysRewritesCentres)
{
    // (64, 0) is the top midpoint of the first quadrant: set, so kept.
    const Grid kept = filled (4711, [] (Grid& g) { g[64] = 7; });
    EXPECT_EQ (kept[64], 7);

    // (128, 128) is the centre of the whole square: rewritten, and since the generator
    // advances as it would have, the grid comes out as if it had never been set.
    const Grid centre = filled (4711, [] (Grid& g) { g[128 * 256 + 128] = 7; });
    EXPECT_EQ (centre, filled (4711));
}
} // namespace
