#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace tonewell::brasslark
{
// The meshes of the plains built once on the processor: rock variants (an icosahedron
// refined once and displaced) and the four relic models (wrecked craft of boxes, beams,
// wheels, triangles and tyre tracks). Model space in metres, y up, the craft's front
// towards -z. Pure functions; any thread.
struct Vec3
{
    float x = 0, y = 0, z = 0;
};

// Vertex kinds of a relic model.
enum RelicPart { relicBody = 0, relicPanel = 1, relicTrack = 2, relicBeacon = 3 };

// One relic model: 10 floats a vertex (position, normal, colour, kind).
struct RelicMesh
{
    static constexpr int floatsPerVertex = 10;
    std::vector<float> data;

    int vertexCount() const { return (int) data.size() / floatsPerVertex; }

    void pushTriangle (Vec3 a, Vec3 b, Vec3 c, Vec3 normal, Vec3 colour, float kind);
    // Axis-aligned: faces -z, +z, -x, +x, +y, -y, two triangles each.
    void pushBox (Vec3 centre, Vec3 size, Vec3 colour, float kind);
    // A square beam of side width from p0 to p1: four sides and two ends.
    void pushStrut (float width, Vec3 colour, Vec3 p0, Vec3 p1);
    // An 8-sided disc about an axle along x (wheels and antenna dishes).
    void pushWheel (float x, float cy, float cz, float radius, float width, Vec3 colour);
    // A flat strip on the ground from z = 2 to z = length behind the craft, bending outward,
    // in ceil (length / 2) segments.
    void pushTrack (float x, float width, float length);
};

// Replaces out with one rock variant: 240 vertices (80 flat triangles), 6 floats each
// (position, outward normal).
void makeRockMesh (std::vector<float>& out, uint32_t seed);

// The index of the unit-length midpoint of vertices a and b, appended on first use; the
// cache is keyed by (smaller, larger).
using EdgeCache = std::map<std::pair<int, int>, int>;
int midpointIndex (EdgeCache& cache, std::vector<Vec3>& vertices, int a, int b);

// Relic model of a kind: 0 "wherry", 1 "small-wherry", 2 "lander", 3 "winged-wherry".
RelicMesh makeRelicMesh (int kind);

// Segments per side of a kind's tyre tracks (0 for the lander, which has none).
int trackSegments (int kind);
} // namespace tonewell::brasslark
