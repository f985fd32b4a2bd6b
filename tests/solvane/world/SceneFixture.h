/*
 * Gives the scene tests a fixed frame to draw, a small craft to put in it and a way to see which
 * GL objects exist. fixedFrame blends palette, light and weather values between two looks, and
 * addTriangleCraft then uploads a mesh and appends a craft using it to that same frame.
 * liveObjects lists the names in use, so a test can take the set before a build and compare it
 * after a release. The upload and the listing need a current context; SKIP_WITHOUT_GL ends a test
 * early where there is none.
 */
#pragma once

#include "solvane/world/SceneFrame.h"
#include "solvane/world/SolvaneGl.h"

#include <juce_opengl/juce_opengl.h>

#include <cmath>
#include <cstring>
#include <set>
#include <tuple>
#include <vector>

namespace tonewell::solvane::test
{
// GTEST_SKIP returns from the function it stands in, so this has to be used in the test body
// itself; in a helper it would leave only the helper.
#define SKIP_WITHOUT_GL(harness) \
    if (! (harness).failure().empty()) GTEST_SKIP() << "no OpenGL here: " << (harness).failure()

// A fixed world to draw: the ship at cruise height facing north, the sun low ahead and to
// the right, the CLEAN (storm 0) or DIRTY (storm 1) look.
inline SceneFrame fixedFrame (double storm = 0.0)
{
    static const float clean[19][3] = { { 0.97f, 0.66f, 0.38f }, { 0.94f, 0.44f, 0.13f }, { 1.0f, 0.9f, 0.7f },
        { 0.88f, 0.47f, 0.19f }, { 0.95f, 0.62f, 0.33f }, { 0.34f, 0.22f, 0.09f }, { 1.0f, 0.72f, 0.44f },
        { 0.56f, 0.29f, 0.13f }, { 0.99f, 0.75f, 0.48f }, { 0.78f, 0.46f, 0.24f }, { 1.08f, 0.8f, 0.52f },
        { 0.56f, 0.29f, 0.12f }, { 0.4f, 0.12f, 0.03f }, { 0.34f, 0.1f, 0.03f }, { 0.46f, 0.18f, 0.06f },
        { 0.68f, 0.34f, 0.12f }, { 0.62f, 0.33f, 0.14f }, { 0.9f, 0.6f, 0.33f }, { 0.58f, 0.36f, 0.24f } };
    static const float dirty[19][3] = { { 0.54f, 0.38f, 0.28f }, { 0.74f, 0.39f, 0.21f }, { 0.6f, 0.34f, 0.18f },
        { 0.62f, 0.34f, 0.2f }, { 0.63f, 0.41f, 0.28f }, { 0.24f, 0.11f, 0.05f }, { 0.64f, 0.38f, 0.24f },
        { 0.37f, 0.18f, 0.1f }, { 0.62f, 0.41f, 0.29f }, { 0.5f, 0.28f, 0.17f }, { 0.78f, 0.44f, 0.27f },
        { 0.32f, 0.14f, 0.07f }, { 0.26f, 0.07f, 0.03f }, { 0.25f, 0.08f, 0.04f }, { 0.32f, 0.12f, 0.06f },
        { 0.5f, 0.22f, 0.12f }, { 0.5f, 0.24f, 0.14f }, { 0.7f, 0.37f, 0.23f }, { 0.62f, 0.4f, 0.3f } };
    SceneFrame f;
    f.clock = 12.0;
    f.storm = storm;
    const float s = (float) storm;
    // A straight blend: storm 0 gives the clean colours and storm 1 the dirty ones. At 0.5 the
    // first red is 0.97 + (0.54 - 0.97) * 0.5 = 0.755.
    for (int i = 0; i < 19; ++i)
        for (int c = 0; c < 3; ++c)
            f.palette[i][c] = clean[i][c] + (dirty[i][c] - clean[i][c]) * s;
    f.glory = 1 - 0.85f * s;
    f.rays = 1 - 0.8f * s;
    f.billows = 1 - 0.45f * s;
    f.mammatus = 0.3f + 0.7f * s;
    f.streaks = 1 - 0.3f * s;
    f.sunK[0] = 0.18f + 0.12f * s;
    f.sunK[1] = 0.45f - 0.35f * s;
    f.sunK[2] = 0.9f - 0.86f * s;
    f.sunK[3] = 1 - s;
    // Only the direction is chosen here. The length is about 1.082, so the stored unit vector is
    // roughly (0.323, 0.203, 0.924).
    const double sun[3] { 0.35, 0.22, 1.0 };
    const double n = std::sqrt (sun[0] * sun[0] + sun[1] * sun[1] + sun[2] * sun[2]);
    for (int i = 0; i < 3; ++i)
        f.sun[i] = sun[i] / n;
    for (int c = 0; c < 3; ++c)
    {
        // Raises a display value to the power 2.2 to get linear light. The lights below are
        // derived from palette rows 0, 10 and 11, so the palette has to be filled before this loop
        // runs.
        const auto lin = [] (float v) { return std::pow (v, 2.2f); };
        f.sunColour[c] = (1 - 0.6f * s) * 1.15f * lin (f.palette[10][c]);
        f.skyLight[c] = (1 + 0.3f * s) * (0.42f * lin (f.palette[10][c]) + 0.35f * lin (f.palette[11][c]));
        f.lowLight[c] = 0.5f * (1 + 0.6f * s) * lin (f.palette[0][c]);
    }
    f.station[0] = 1.5f;
    f.station[1] = 0.5f;
    f.station[2] = 6.0f;
    f.station[3] = 1.0f;
    return f;
}

// A one-triangle craft mesh: 200 m across, facing the camera, lit plain and metal.
struct TriangleMesh
{
    std::vector<std::uint8_t> records;
    std::uint32_t indices[3] { 0, 1, 2 };
    // The box around the three corners below; it has to follow them if they change. The triangle
    // is flat, so both z values are 0.
    float lo[3] { -100, -100, 0 }, hi[3] { 100, 100, 0 };

    TriangleMesh()
    {
        const float corners[3][2] = { { -100, -100 }, { 100, -100 }, { 0, 100 } };
        for (int v = 0; v < 3; ++v)
        {
            // Position, normal and texture coordinates: eight floats, 32 bytes. The normal points
            // along -z.
            const float fields[8] { corners[v][0], corners[v][1], 0, 0, 0, -1, 0, 0 };
            // Three colour bytes and a kind byte. Green is 0, 60 and 120 for the three corners,
            // and only the last corner has kind 1.
            const std::uint8_t tail[4] { 200, (std::uint8_t) (60 * v), 40, (std::uint8_t) (v == 2 ? 1 : 0) };
            const std::size_t at = records.size();
            // Each record takes 40 bytes: 32 of floats, 4 of tail, and 4 that stay at the zero
            // resize fills in.
            records.resize (at + 40, 0);
            std::memcpy (records.data() + at, fields, sizeof (fields));
            std::memcpy (records.data() + at + 32, tail, sizeof (tail));
        }
    }
};

inline void addTriangleCraft (SolvaneGl& gl, SceneFrame& f)
{
    // Static, so the pointers handed to uploadMesh stay valid after this function returns.
    static const TriangleMesh mesh;
    const int index = gl.uploadMesh (mesh.records.data(), 3, mesh.indices, 3, mesh.lo, mesh.hi);
    const float zero[32] {};
    gl.setCraftKind (0, index, zero, zero);
    CraftInstance c;
    c.kind = 0;
    c.position[0] = 0.05;
    c.position[1] = -0.15;
    c.position[2] = 1.0;
    c.distance = 1.0;
    f.craft.push_back (c);
}

// Every GL object name in use among the first few hundred, by kind.
inline std::set<std::tuple<int, GLuint>> liveObjects()
{
    using namespace juce::gl;
    std::set<std::tuple<int, GLuint>> live;
    // Names from 400 up are not seen. A name that was generated but never bound does not count as
    // a texture, buffer or framebuffer, so it is not listed either.
    for (GLuint i = 1; i < 400; ++i)
    {
        // The leading number keeps the kinds apart, since texture 5 and buffer 5 can exist at the
        // same time.
        if (glIsTexture (i)) live.insert ({ 0, i });
        if (glIsBuffer (i)) live.insert ({ 1, i });
        if (glIsProgram (i)) live.insert ({ 2, i });
        if (glIsVertexArray (i)) live.insert ({ 3, i });
        if (glIsFramebuffer (i)) live.insert ({ 4, i });
        if (glIsRenderbuffer (i)) live.insert ({ 5, i });
        if (glIsQuery (i)) live.insert ({ 6, i });
    }
    return live;
}
} // namespace tonewell::solvane::test
