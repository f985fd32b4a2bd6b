// The meshes and the frame set-up of the plains scene, worked out on the processor.
#include "worlds/plains/PlainsFrame.h"
#include "worlds/plains/PlainsMeshes.h"
#include "worlds/plains/PlainsWorld.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tonewell::brasslark;

namespace
{
// The first factor is widened before multiplying, so products and sum are in double and the tight
// length checks measure the mesh's own rounding, not this function's.
double dot3 (const float* a, const float* b)
{
    return (double) a[0] * b[0] + (double) a[1] * b[1] + (double) a[2] * b[2];
}

TEST (PlainsMeshes, RockVariantsAreDisplacedRefinedIcosahedraWithOutwardNormals)
{
    std::vector<float> a, b;
    makeRockMesh (a, 77);
    makeRockMesh (b, 78);
    // An icosahedron's 20 faces split in four give 80 triangles, or 240 vertices that are not
    // shared, each with a position and a normal of 3 floats.
    ASSERT_EQ (a.size(), 240u * 6);
    ASSERT_EQ (b.size(), 240u * 6);
    EXPECT_NE (a, b);

    std::vector<float> again;
    makeRockMesh (again, 77);
    EXPECT_EQ (a, again);

    for (size_t t = 0; t < 80; ++t)
    {
        const float* v = &a[t * 18];
        float centroid[3] = {};
        for (int k = 0; k < 3; ++k)
        {
            const float* p = v + k * 6;
            const double r = std::sqrt (dot3 (p, p));
            // Each vertex sits between 0.8 and 1.2 from the centre, a unit sphere pushed in or out
            // by up to a fifth. The 1e-6 allows for float rounding.
            EXPECT_GE (r, 0.8 - 1e-6) << t;
            EXPECT_LE (r, 1.2 + 1e-6) << t;
            for (int c = 0; c < 3; ++c)
                centroid[c] += p[c] / 3.0f;
        }
        const float* n = v + 3;
        EXPECT_NEAR (dot3 (n, n), 1.0, 1e-5);
        // The rock surrounds the origin, so the centroid itself points outward and a normal on the
        // same side of the triangle does too. Only the first vertex's normal is looked at.
        EXPECT_GT (dot3 (n, centroid), 0.0) << "triangle " << t << " faces inward";
    }
}

TEST (PlainsMeshes, MidpointsAreSharedByTheirEdgeWhicheverWayRound)
{
    std::vector<Vec3> vertices { { 1, 0, 0 }, { 0, 1, 0 } };
    EdgeCache cache;
    const int m = midpointIndex (cache, vertices, 0, 1);
    EXPECT_EQ (m, 2);
    // The edge asked for backwards must give the stored index. A second vertex here would leave
    // the two triangles along an edge with separate corners, which displacement could pull apart.
    EXPECT_EQ (midpointIndex (cache, vertices, 1, 0), 2);
    EXPECT_EQ (vertices.size(), 3u);
    // The plain midpoint is (0.5, 0.5, 0), only 0.707 long. Coordinates of 0.707 show that it was
    // pushed out to the unit sphere.
    EXPECT_NEAR (vertices[2].x, std::sqrt (0.5), 1e-6);
    EXPECT_NEAR (vertices[2].y, std::sqrt (0.5), 1e-6);
}

TEST (PlainsMeshes, RelicModelsHaveTheirVertexCountsTracksAndBeacons)
{
    struct Case { int kind, vertices, trackSegments; };
    // The counts are exact, so any change to a model's shape has to be entered here as well. Kind
    // 2 is the one without tracks.
    for (const auto& c : { Case { 0, 1560, 23 }, Case { 1, 1164, 10 }, Case { 2, 261, 0 }, Case { 3, 1464, 18 } })
    {
        const auto mesh = makeRelicMesh (c.kind);
        EXPECT_EQ (mesh.vertexCount(), c.vertices) << c.kind;
        EXPECT_EQ (trackSegments (c.kind), c.trackSegments) << c.kind;

        int track = 0, beacon = 0;
        for (int v = 0; v < mesh.vertexCount(); ++v)
        {
            const float* f = &mesh.data[(size_t) v * RelicMesh::floatsPerVertex];
            EXPECT_NEAR (dot3 (f + 3, f + 3), 1.0, 1e-5) << "kind " << c.kind << " vertex " << v;
            // The part is stored as a float in the vertex, after the position at 0 and the normal
            // at 3, so it is cast back before comparing.
            const int part = (int) f[9];
            track += part == relicTrack;
            beacon += part == relicBeacon;
            if (part == relicTrack)
            {
                EXPECT_EQ (f[1], 0.0f); // on the ground
            }
        }
        // Two tracks of two triangles a segment; one beacon box of 36 vertices.
        EXPECT_EQ (track, 2 * c.trackSegments * 6) << c.kind;
        EXPECT_EQ (beacon, 36) << c.kind;
    }
}

TEST (PlainsMeshes, TracksBendOutwardBehindTheCraft)
{
    RelicMesh left, right;
    left.pushTrack (-1.0f, 0.4f, 20.0f);
    right.pushTrack (1.0f, 0.4f, 20.0f);
    // A length of 20 is cut into 10 segments of two triangles, 6 vertices each.
    ASSERT_EQ (left.vertexCount(), 10 * 6);
    // The last segment's far corners sit 0.6 m further out than the axle, at z = 20.
    const float* farLeft = &left.data[(size_t) (left.vertexCount() - 1) * RelicMesh::floatsPerVertex];
    // The outer corner is the last vertex on the left track but the one before it on the right.
    // Changing the order in which corners are pushed would break these two picks.
    const float* farRight = &right.data[(size_t) (right.vertexCount() - 2) * RelicMesh::floatsPerVertex];
    EXPECT_NEAR (farLeft[2], 20.0f, 1e-5);
    // Axle at 1.0, plus the bend of 0.6, plus half the track's width of 0.4, makes 1.8 from the
    // middle.
    EXPECT_NEAR (farLeft[0], -1.6f - 0.2f, 1e-5);
    EXPECT_NEAR (farRight[0], 1.6f + 0.2f, 1e-5);
}

// Where a point of the ground plane, relative to the camera cell, lands in device units.
std::array<double, 3> project (const PlainsFrame& f, double x, double y, double z)
{
    const auto& m = f.viewProjection;
    double out[4];
    // The matrix is stored column by column, as OpenGL expects, so row r is found at r, 4 + r, 8 +
    // r and 12 + r.
    for (int r = 0; r < 4; ++r)
        out[r] = m[(size_t) r] * x + m[(size_t) (4 + r)] * y + m[(size_t) (8 + r)] * z + m[(size_t) (12 + r)];
    return { out[0] / out[3], out[1] / out[3], out[2] / out[3] };
}

TEST (PlainsFrame, HorizonSitsAFifthAboveTheCentreAndTheGroundAhead)
{
    PlainsWorld w (3);
    // The fractions .25 and .75 are exact in binary, so the split into cell and fraction can be
    // compared with EXPECT_EQ.
    w.x = 1000.25;
    w.z = 2000.75;
    w.eye = 3.0;
    for (const double heading : { 0.0, 1.0, -2.5 })
    {
        w.heading = heading;
        const auto f = PlainsFrame::of (w, 1440, 270);
        EXPECT_EQ (f.camCell[0], 1000.0f);
        EXPECT_EQ (f.camFrac[1], 0.75f);
        // A point at eye height far ahead lies on the horizon line.
        const double d = 30000.0;
        // The frame's coordinates start at the camera cell, so the eye is at (0.25, 3, 0.75).
        // Heading 0 looks along -z and a positive heading turns towards +x.
        const auto p = project (f, 0.25 + d * std::sin (heading), 3.0, 0.75 - d * std::cos (heading));
        EXPECT_NEAR (p[0], 0.0, 1e-4) << heading;
        EXPECT_NEAR (p[1], 0.2, 1e-4) << heading;
        // Inside the depth range, so ground 30 km away is not cut off by the far plane.
        EXPECT_GT (p[2], -1.0);
        EXPECT_LT (p[2], 1.0);
        // The ground 20 m ahead is below the horizon and in view; a point behind is not.
        const auto ground = project (f, 0.25 + 20.0 * std::sin (heading), 0.0, 0.75 - 20.0 * std::cos (heading));
        EXPECT_LT (ground[1], 0.2);
        EXPECT_GT (ground[1], -1.0);
    }
}

TEST (PlainsFrame, LightFollowsTheTurboGlow)
{
    PlainsWorld w (3);
    struct Case { float glow, sunIntensity, storm, hazeK; };
    // The two ends of the glow. It is set directly, without a step, so no easing comes into the
    // numbers; the haze grows fivefold.
    for (const auto& c : { Case { 0.0f, 1.4f, 0.0f, 1.0f / 6500.0f }, Case { 1.0f, 0.4f, 1.0f, 5.0f / 6500.0f } })
    {
        w.glow = c.glow;
        const auto f = PlainsFrame::of (w, 800, 450);
        EXPECT_FLOAT_EQ (f.sunIntensity, c.sunIntensity);
        EXPECT_FLOAT_EQ (f.storm, c.storm);
        EXPECT_FLOAT_EQ (f.hazeK, c.hazeK);
    }
    // Beacons glow with the pulse or the fast level, whichever is stronger.
    w.pulse = 0.2f;
    w.loudFast = 1.0f;
    EXPECT_FLOAT_EQ (PlainsFrame::of (w, 8, 8).beacon[0], 0.3f * 1.5f);
}

TEST (PlainsFrame, EachTerrainLevelHolesItsFinerNeighbourOnWholeCellsInside)
{
    PlainsWorld w (3);
    for (int k = 0; k < 200; ++k)
    {
        // The squared term makes the fractions irregular, so the eye falls at many different
        // places within the cells of each level.
        w.x = 331.7 * k + 0.123 * k * k;
        w.z = 664999.0 - 517.3 * k;
        w.heading = 0.37 * k;
        const auto f = PlainsFrame::of (w, 800, 450);
        for (size_t i = 1; i < f.levels.size(); ++i)
        {
            const auto& level = f.levels[i];
            const auto& finer = f.levels[i - 1];
            EXPECT_EQ (level.cellSize, 2.0 * finer.cellSize);
            // The finer level's square starts on a whole cell of this level, inside it.
            const double dx = (finer.originX - level.originX) / level.cellSize;
            const double dz = (finer.originZ - level.originZ) / level.cellSize;
            // A fraction here would make the hole's edge cut through cells of the coarser level,
            // leaving gaps or overlaps around the finer square.
            EXPECT_EQ (dx, std::floor (dx));
            EXPECT_EQ (dz, std::floor (dz));
            const auto hole = PlainsFrame::holeOf (level, finer);
            // A start of 0 would put the hole on the level's own edge; from 1 on, at least one
            // coarse cell remains on that side.
            EXPECT_GE (hole[0], 1);
            EXPECT_LE (hole[0], 63);
            EXPECT_GE (hole[1], 1);
            EXPECT_LE (hole[1], 63);
        }
        // The finest level holds the eye.
        EXPECT_LE (f.levels[0].originX, w.x);
        EXPECT_GE (f.levels[0].originX + 128.0, w.x);
    }
}
} // namespace
