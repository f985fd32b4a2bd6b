// The ice world's steel meshes: the vertex counts and lamps the structures are built
// with, their heights, outward unit normals, and the widening directions of the bars.
#include "worlds/ice/IceMeshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using tonewell::tinfinch::makeSteelMesh;
using tonewell::tinfinch::SteelMesh;

namespace
{
// vertexOf fills this from p onwards with one vertex's floats, so the members must keep the order
// in which SteelMesh stores them: position, normal, widening direction, level.
struct Vertex
{
    float p[3], n[3], e[3], level;
};

Vertex vertexOf (const SteelMesh& m, int i)
{
    Vertex v {};
    std::copy_n (&m.data[(size_t) i * SteelMesh::floatsPerVertex], SteelMesh::floatsPerVertex, &v.p[0]);
    return v;
}

float length (const float* v)
{
    return std::sqrt (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}
} // namespace

TEST (IceMeshes, StructuresHaveTheirPartsLampsAndHeights)
{
    struct Lamp { float x, y, z, size; };
    struct Case
    {
        int variant;
        int vertices; // 0: not fixed by the parts list alone
        std::vector<Lamp> lamps;
        // 0: the height is not checked.
        float top;
    };
    // A bar takes 36 vertices and a dish 18 for each segment, so variant 0 counts 71 bars and 10
    // segments: 2556 + 180 = 2736.
    const Case cases[] = {
        { 0, 71 * 36 + 10 * 18, { { 0.0f, 28.675f, 0.0f, 0.35f } }, 28.85f },
        { 1, 25 * 36, { { -5.5f, 9.29f, 0.0f, 0.3f }, { 5.5f, 9.29f, 0.0f, 0.3f } }, 9.44f },
        { 2, 9 * 36 + 12 * 18, { { 0.0f, 8.845f, 2.004f, 0.25f } }, 0.0f },
        { 3, 0, { { 4.1f, 6.825f, 0.0f, 0.25f } }, 6.95f },
    };
    for (const auto& c : cases)
    {
        const auto mesh = makeSteelMesh (c.variant);
        if (c.vertices > 0)
        {
            EXPECT_EQ (mesh.vertexCount(), c.vertices) << "variant " << c.variant;
        }
        EXPECT_EQ (mesh.vertexCount() % 3, 0);
        ASSERT_EQ (mesh.lamps.size(), c.lamps.size()) << "variant " << c.variant;
        for (size_t k = 0; k < c.lamps.size(); ++k)
        {
            EXPECT_NEAR (mesh.lamps[k].x, c.lamps[k].x, 1e-5f);
            EXPECT_NEAR (mesh.lamps[k].y, c.lamps[k].y, 1e-5f);
            EXPECT_NEAR (mesh.lamps[k].z, c.lamps[k].z, 1e-5f);
            EXPECT_FLOAT_EQ (mesh.lamps[k].size, c.lamps[k].size);
        }

        float top = -1e9f, bottom = 1e9f;
        // Level 2 marks the bar that forms a lamp's body and level 1 a detail; variant 1, with two
        // lamps, must count 72 vertices of level 2.
        int lampBody = 0, detail = 0;
        for (int i = 0; i < mesh.vertexCount(); ++i)
        {
            const auto v = vertexOf (mesh, i);
            top = std::max (top, v.p[1]);
            bottom = std::min (bottom, v.p[1]);
            EXPECT_NEAR (length (v.n), 1.0f, 1e-4f) << "variant " << c.variant << " vertex " << i;
            const float e = length (v.e);
            // A vertex widens along a unit direction or, as on a dish, not at all.
            EXPECT_TRUE (e == 0.0f || std::fabs (e - 1.0f) < 1e-3f) << "variant " << c.variant << " vertex " << i;
            EXPECT_TRUE (v.level == 0.0f || v.level == 1.0f || v.level == 2.0f);
            lampBody += v.level == 2.0f;
            detail += v.level == 1.0f;
        }
        // A lamp body is one bar; detail bars exist on every structure; it stands on the ground.
        EXPECT_EQ (lampBody, 36 * (int) c.lamps.size()) << "variant " << c.variant;
        EXPECT_GT (detail, 0);
        // The foot may sink less than 0.2 into the ground and must not hang 0.05 or more above it.
        EXPECT_GT (bottom, -0.2f);
        EXPECT_LT (bottom, 0.05f);
        if (c.top > 0.0f)
        {
            EXPECT_NEAR (top, c.top, 1e-4f) << "variant " << c.variant;
        }
    }
}

TEST (IceMeshes, BarIsASquarePrismWithOutwardFacesAndDiagonalWidening)
{
    SteelMesh m;
    // The bar runs along z, 0.2 thick, about x = 1, y = 2. Each corner lies 0.1 off the axis both
    // ways, so 0.1414 along the diagonal, which is the 0.7071 * 0.2 expected below of its product
    // with the unit widening direction.
    m.bar ({ 1.0, 2.0, 0.0 }, { 1.0, 2.0, 3.0 }, 0.2, 1);
    ASSERT_EQ (m.vertexCount(), 36);
    for (int t = 0; t < 12; ++t)
    {
        float centre[3] = {};
        for (int k = 0; k < 3; ++k)
        {
            const auto v = vertexOf (m, 3 * t + k);
            EXPECT_NEAR (std::fabs (v.p[0] - 1.0f), 0.1f, 1e-6f);
            EXPECT_NEAR (std::fabs (v.p[1] - 2.0f), 0.1f, 1e-6f);
            EXPECT_TRUE (v.p[2] == 0.0f || v.p[2] == 3.0f);
            // Widening runs along the corner's diagonal, away from the axis.
            EXPECT_NEAR (v.e[0] * (v.p[0] - 1.0f) + v.e[1] * (v.p[1] - 2.0f), 0.7071f * 0.2f, 1e-4f);
            EXPECT_FLOAT_EQ (v.level, 1.0f);
            for (int a = 0; a < 3; ++a)
                centre[a] += v.p[a] / 3.0f;
        }
        const auto v = vertexOf (m, 3 * t);
        // From the middle of the bar to the middle of the triangle. The prism is convex, so a
        // normal with a positive product points out of it.
        const float out[3] = { centre[0] - 1.0f, centre[1] - 2.0f, centre[2] - 1.5f };
        EXPECT_GT (v.n[0] * out[0] + v.n[1] * out[1] + v.n[2] * out[2], 0.0f) << "triangle " << t;
    }
}

TEST (IceMeshes, DishShowsBothFacesOfABowlAboutItsAxis)
{
    SteelMesh m;
    m.dish ({ 0.0, 5.0, 0.0 }, 2.0, 0.5, { 0.0, 0.0, 1.0 }, 8);
    ASSERT_EQ (m.vertexCount(), 8 * 18);
    // Triangles come in pairs, a front and then its back with the opposite normal, hence the step
    // of two: 144 vertices are 48 triangles, or 24 pairs.
    for (int t = 0; t < m.vertexCount() / 3; t += 2)
    {
        const auto front = vertexOf (m, 3 * t), back = vertexOf (m, 3 * t + 3);
        for (int a = 0; a < 3; ++a)
            EXPECT_FLOAT_EQ (front.n[a], -back.n[a]);
        EXPECT_EQ (length (front.e), 0.0f);
    }
    for (int i = 0; i < m.vertexCount(); ++i)
    {
        const auto v = vertexOf (m, i);
        // Distance from the axis, which runs along z through y = 5. The depth grows with its
        // square: 0.125 at r = 1 and the full 0.5 at the rim, r = 2.
        const float r = std::hypot (v.p[0], v.p[1] - 5.0f);
        EXPECT_LE (r, 2.0f + 1e-5f);
        EXPECT_NEAR (v.p[2], 0.5f * (r / 2.0f) * (r / 2.0f), 1e-5f); // the bowl deepens to the rim
    }
}
