/*
 * Builds the rock and relic models of the plains as plain lists of floats, three whole vertices to
 * a triangle and no index list. A relic is put together from boxes, beams, wheels and track
 * strips, which end in pushTriangle, so the vertex layout is written in one place. makeRelicMesh
 * picks the model by kind, and trackSegments reads the same table of lengths. A rock starts as an
 * icosahedron, is split through a cache of edge midpoints, and only then has its vertices moved.
 */
#include "worlds/plains/PlainsMeshes.h"

#include "worlds/WorldHash.h"

#include <cmath>

namespace tonewell::brasslark
{
namespace
{
constexpr float pi = 3.14159265358979323846f;

Vec3 operator+ (Vec3 a, Vec3 b) { return { a.x + b.x, a.y + b.y, a.z + b.z }; }
Vec3 operator- (Vec3 a, Vec3 b) { return { a.x - b.x, a.y - b.y, a.z - b.z }; }
Vec3 operator* (Vec3 a, float s) { return { a.x * s, a.y * s, a.z * s }; }
Vec3 operator- (Vec3 a) { return { -a.x, -a.y, -a.z }; }

Vec3 cross (Vec3 a, Vec3 b)
{
    return { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x };
}

// Unit length; a zero vector stays as it is.
Vec3 normalised (Vec3 v)
{
    const float length = std::sqrt (v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.0f ? v * (1.0f / length) : v;
}

Vec3 faceNormal (Vec3 a, Vec3 b, Vec3 c)
{
    return normalised (cross (b - a, c - a));
}

// The same face normal, turned to point up.
Vec3 upward (Vec3 n)
{
    return n.y < 0.0f ? -n : n;
}

const Vec3 white { 0.82f, 0.8f, 0.76f }, grey { 0.62f, 0.6f, 0.58f }, dark { 0.3f, 0.3f, 0.32f },
    tyre { 0.2f, 0.19f, 0.18f }, panel { 0.1f, 0.12f, 0.26f }, gold { 0.75f, 0.62f, 0.3f };

// Metres, indexed by relic kind. The 0 at kind 2 makes trackSegments report none for the lander,
// whose builder never calls pushRunning.
constexpr float trackLengths[4] = { 45.0f, 20.0f, 0.0f, 35.0f };

// Wheels, struts and a track on each side, left (-1) first.
struct Running
{
    // The wheel centres of the models here sit lower than the radius, so the wheels sink into the
    // ground: 0.15 - 0.25 puts the wherry's 0.10 m below y = 0.
    float wheelX, wheelY, radius, width;
    float wheelZ[3];
    float strutWidth;
    Vec3 strutColour;
    Vec3 hip, knee; // at side +1; the struts run hip-front, hip-knee, knee-middle, knee-back
};

// Multiplying x by s mirrors the parts given for side +1, so one description serves both sides.
// The signed x also tells pushTrack which way to bend the strip.
void pushRunning (RelicMesh& m, const Running& r, float trackLength)
{
    for (const float s : { -1.0f, 1.0f })
    {
        for (const float z : r.wheelZ)
            m.pushWheel (r.wheelX * s, r.wheelY, z, r.radius, r.width, tyre);
        const Vec3 hip { r.hip.x * s, r.hip.y, r.hip.z }, knee { r.knee.x * s, r.knee.y, r.knee.z };
        const auto foot = [&] (float z) { return Vec3 { r.wheelX * s, r.wheelY, z }; };
        m.pushStrut (r.strutWidth, r.strutColour, hip, foot (r.wheelZ[0]));
        m.pushStrut (r.strutWidth, r.strutColour, hip, knee);
        m.pushStrut (r.strutWidth, r.strutColour, knee, foot (r.wheelZ[1]));
        m.pushStrut (r.strutWidth, r.strutColour, knee, foot (r.wheelZ[2]));
        m.pushTrack (r.wheelX * s, r.width, trackLength);
    }
}

void pushMast (RelicMesh& m, float width, Vec3 colour, Vec3 foot, Vec3 top, Vec3 headCentre, Vec3 headSize, Vec3 beaconCentre)
{
    m.pushStrut (width, colour, foot, top);
    m.pushBox (headCentre, headSize, dark, relicBody);
    m.pushBox (beaconCentre, { 0.14f, 0.14f, 0.14f }, dark, relicBeacon);
}

RelicMesh wherry()
{
    RelicMesh m;
    m.pushBox ({ 0, 1.05f, 0 }, { 1.4f, 0.55f, 1.9f }, white, relicBody);
    m.pushBox ({ 0, 1.34f, 0 }, { 1.5f, 0.04f, 2.0f }, grey, relicBody);
    pushMast (m, 0.12f, dark, { 0.45f, 1.35f, -0.8f }, { 0.45f, 2.35f, -0.8f }, { 0.45f, 2.42f, -0.8f }, { 0.5f, 0.3f, 0.26f },
              { 0.45f, 2.64f, -0.8f });
    m.pushStrut (0.42f, dark, { 0, 1.3f, 0.9f }, { 0, 1.8f, 1.75f });
    m.pushStrut (0.08f, dark, { -0.45f, 1.36f, 0.5f }, { -0.45f, 1.62f, 0.5f });
    m.pushWheel (-0.45f, 1.72f, 0.5f, 0.24f, 0.03f, white);
    m.pushStrut (0.1f, dark, { 0, 0.95f, -0.95f }, { 0.35f, 0.55f, -1.85f });
    m.pushBox ({ 0.4f, 0.5f, -1.95f }, { 0.3f, 0.3f, 0.3f }, dark, relicBody);
    pushRunning (m, { 1.15f, 0.15f, 0.25f, 0.4f, { -1.1f, 0.0f, 1.1f }, 0.09f, grey, { 0.72f, 0.95f, -0.25f }, { 1.0f, 0.7f, 0.55f } },
                 trackLengths[0]);
    return m;
}

RelicMesh smallWherry()
{
    RelicMesh m;
    m.pushBox ({ 0, 0.21f, 0 }, { 0.42f, 0.17f, 0.62f }, gold, relicBody);
    m.pushBox ({ 0, 0.31f, 0 }, { 0.62f, 0.02f, 0.68f }, panel, relicPanel);
    m.pushBox ({ 0.12f, 0.4f, -0.3f }, { 0.12f, 0.08f, 0.08f }, dark, relicBody);
    m.pushStrut (0.02f, dark, { -0.22f, 0.32f, 0.25f }, { -0.22f, 0.75f, 0.25f });
    m.pushBox ({ -0.22f, 0.78f, 0.25f }, { 0.06f, 0.06f, 0.06f }, dark, relicBeacon);
    pushRunning (m,
                 { 0.31f, 0.035f, 0.065f, 0.08f, { -0.26f, 0.0f, 0.26f }, 0.03f, dark, { 0.21f, 0.2f, -0.1f }, { 0.27f, 0.15f, 0.13f } },
                 trackLengths[1]);
    return m;
}

RelicMesh lander()
{
    RelicMesh m;
    m.pushBox ({ 0, 0.4f, 0 }, { 1.1f, 0.7f, 1.1f }, white, relicBody);
    for (int i = 0; i < 3; ++i)
    {
        const float th = (90.0f + 120.0f * (float) i) * pi / 180.0f;
        const float dx = std::cos (th), dz = std::sin (th);
        const float ax = -std::sin (th), az = std::cos (th);
        const Vec3 a { 0.6f * dx + 0.75f * ax, 0.15f, 0.6f * dz + 0.75f * az };
        const Vec3 b { 0.6f * dx - 0.75f * ax, 0.15f, 0.6f * dz - 0.75f * az };
        const Vec3 tip { 2.6f * dx, 0.6f, 2.6f * dz };
        // The corners run so that the plain face normal points down: for i = 0 the cross product
        // is (0, -3, 0.675). At unit length and turned over it is about (0, 0.98, -0.22); without
        // the turn the petal would be lit as if seen from below.
        m.pushTriangle (a, b, tip, upward (faceNormal (a, b, tip)), panel, relicPanel);

        const float ct = th + 60.0f * pi / 180.0f;
        const Vec3 centre { 1.3f * std::cos (ct), 0.0f, 1.3f * std::sin (ct) };
        const Vec3 apex { centre.x, 0.35f, centre.z };
        const Vec3 cushion { 0.7f, 0.66f, 0.6f };
        // Eight facets rise from a ring of radius 0.95 m on the ground to the apex at 0.35 m; the
        // underside is left open.
        for (int k = 0; k < 8; ++k)
        {
            const float t0 = 2.0f * pi * (float) k / 8.0f, t1 = 2.0f * pi * (float) (k + 1) / 8.0f;
            const Vec3 r0 { centre.x + 0.95f * std::cos (t0), 0.0f, centre.z + 0.95f * std::sin (t0) };
            const Vec3 r1 { centre.x + 0.95f * std::cos (t1), 0.0f, centre.z + 0.95f * std::sin (t1) };
            m.pushTriangle (r0, apex, r1, upward (faceNormal (r0, apex, r1)), cushion, relicBody);
        }
    }
    pushMast (m, 0.06f, white, { 0.25f, 0.75f, 0 }, { 0.25f, 1.7f, 0 }, { 0.25f, 1.75f, 0 }, { 0.3f, 0.12f, 0.14f }, { 0.25f, 1.88f, 0 });
    m.pushStrut (0.03f, dark, { -0.3f, 0.75f, -0.2f }, { -0.3f, 1.1f, -0.2f });
    return m;
}

// The side panels span x from 0.7 to 1.4 and so overlap the middle one, which ends at 0.8. They
// lie 0.02 m lower, which keeps the top faces from coinciding and flickering.
RelicMesh wingedWherry()
{
    RelicMesh m;
    m.pushBox ({ 0, 0.6f, 0 }, { 1.0f, 0.42f, 1.3f }, white, relicBody);
    m.pushBox ({ 0, 0.83f, 0 }, { 1.6f, 0.03f, 1.5f }, panel, relicPanel);
    m.pushBox ({ -1.05f, 0.81f, 0.45f }, { 0.7f, 0.03f, 0.9f }, panel, relicPanel);
    m.pushBox ({ 1.05f, 0.81f, 0.45f }, { 0.7f, 0.03f, 0.9f }, panel, relicPanel);
    pushMast (m, 0.08f, dark, { 0.3f, 0.85f, -0.5f }, { 0.3f, 1.6f, -0.5f }, { 0.3f, 1.66f, -0.5f }, { 0.38f, 0.14f, 0.16f },
              { 0.3f, 1.8f, -0.5f });
    m.pushStrut (0.05f, dark, { -0.35f, 0.85f, 0.3f }, { -0.35f, 1.05f, 0.3f });
    m.pushWheel (-0.35f, 1.15f, 0.3f, 0.14f, 0.03f, white);
    pushRunning (m, { 0.72f, 0.08f, 0.13f, 0.16f, { -0.55f, 0.05f, 0.6f }, 0.05f, grey, { 0.5f, 0.5f, -0.2f }, { 0.62f, 0.38f, 0.32f } },
                 trackLengths[3]);
    return m;
}
} // namespace

// One normal serves the three corners, which gives flat shading. The order and number of floats
// must match floatsPerVertex and the byte offsets set in PlainsScene::buildMeshes: 0, 12, 24 and
// 36.
void RelicMesh::pushTriangle (Vec3 a, Vec3 b, Vec3 c, Vec3 normal, Vec3 colour, float kind)
{
    for (const Vec3& p : { a, b, c })
        data.insert (data.end(), { p.x, p.y, p.z, normal.x, normal.y, normal.z, colour.x, colour.y, colour.z, kind });
}

void RelicMesh::pushBox (Vec3 c, Vec3 size, Vec3 colour, float kind)
{
    const Vec3 h = size * 0.5f;
    const auto corner = [&] (float sx, float sy, float sz) { return Vec3 { c.x + sx * h.x, c.y + sy * h.y, c.z + sz * h.z }; };
    // The corners must follow the outline of the face: the quad is split along the diagonal from a
    // to cc, and a crossed order would leave a gap and an overlap.
    const auto quad = [&] (Vec3 a, Vec3 b, Vec3 cc, Vec3 d, Vec3 n) {
        pushTriangle (a, b, cc, n, colour, kind);
        pushTriangle (a, cc, d, n, colour, kind);
    };
    quad (corner (-1, -1, -1), corner (-1, 1, -1), corner (1, 1, -1), corner (1, -1, -1), { 0, 0, -1 });
    quad (corner (-1, -1, 1), corner (1, -1, 1), corner (1, 1, 1), corner (-1, 1, 1), { 0, 0, 1 });
    quad (corner (-1, -1, -1), corner (-1, -1, 1), corner (-1, 1, 1), corner (-1, 1, -1), { -1, 0, 0 });
    quad (corner (1, -1, -1), corner (1, 1, -1), corner (1, 1, 1), corner (1, -1, 1), { 1, 0, 0 });
    quad (corner (-1, 1, -1), corner (-1, 1, 1), corner (1, 1, 1), corner (1, 1, -1), { 0, 1, 0 });
    quad (corner (-1, -1, -1), corner (1, -1, -1), corner (1, -1, 1), corner (-1, -1, 1), { 0, -1, 0 });
}

void RelicMesh::pushStrut (float width, Vec3 colour, Vec3 p0, Vec3 p1)
{
    const Vec3 d = normalised (p1 - p0);
    // Any axis not parallel to the beam will do to find its sides. A near-vertical beam switches
    // to x, as the cross product with y would shrink towards zero.
    const Vec3 r = std::fabs (d.y) < 0.9f ? Vec3 { 0, 1, 0 } : Vec3 { 1, 0, 0 };
    const Vec3 e1 = normalised (cross (d, r));
    const Vec3 e2 = cross (d, e1);
    const float h = width * 0.5f;
    const auto at = [&] (Vec3 p, float s1, float s2) { return p + e1 * (s1 * h) + e2 * (s2 * h); };
    const auto quad = [&] (Vec3 a, Vec3 b, Vec3 c, Vec3 e, Vec3 n) {
        pushTriangle (a, b, c, n, colour, relicBody);
        pushTriangle (a, c, e, n, colour, relicBody);
    };
    quad (at (p0, 1, -1), at (p1, 1, -1), at (p1, 1, 1), at (p0, 1, 1), e1);
    quad (at (p0, -1, -1), at (p0, -1, 1), at (p1, -1, 1), at (p1, -1, -1), -e1);
    quad (at (p0, -1, 1), at (p0, 1, 1), at (p1, 1, 1), at (p1, -1, 1), e2);
    quad (at (p0, -1, -1), at (p1, -1, -1), at (p1, 1, -1), at (p0, 1, -1), -e2);
    quad (at (p0, -1, -1), at (p0, 1, -1), at (p0, 1, 1), at (p0, -1, 1), -d);
    quad (at (p1, -1, -1), at (p1, -1, 1), at (p1, 1, 1), at (p1, 1, -1), d);
}

// An eighth of the circle takes two tread triangles and one on either side disc, so a wheel has 96
// vertices. The angle starts at the top, as the cosine goes to y.
void RelicMesh::pushWheel (float x, float cy, float cz, float radius, float width, Vec3 colour)
{
    const float left = x - width * 0.5f, right = x + width * 0.5f;
    for (int i = 0; i < 8; ++i)
    {
        const float t0 = 2.0f * pi * (float) i / 8.0f, t1 = 2.0f * pi * (float) (i + 1) / 8.0f, tm = (t0 + t1) * 0.5f;
        const float y0 = cy + radius * std::cos (t0), z0 = cz + radius * std::sin (t0);
        const float y1 = cy + radius * std::cos (t1), z1 = cz + radius * std::sin (t1);
        // Taken at the middle of the facet, this is perpendicular to its flat surface: the first
        // one lies at 22.5 degrees and is about (0, 0.92, 0.38).
        const Vec3 tread { 0, std::cos (tm), std::sin (tm) };
        pushTriangle ({ left, y0, z0 }, { right, y0, z0 }, { right, y1, z1 }, tread, colour, relicBody);
        pushTriangle ({ left, y0, z0 }, { right, y1, z1 }, { left, y1, z1 }, tread, colour, relicBody);
        pushTriangle ({ left, cy, cz }, { left, y1, z1 }, { left, y0, z0 }, { -1, 0, 0 }, colour, relicBody);
        pushTriangle ({ right, cy, cz }, { right, y0, z0 }, { right, y1, z1 }, { 1, 0, 0 }, colour, relicBody);
    }
}

void RelicMesh::pushTrack (float x, float width, float length)
{
    // A length of 0 gives n = 0, so the loop and its divisions never run.
    const int n = (int) std::ceil (length / 2.0f);
    const float side = x < 0.0f ? -1.0f : 1.0f;
    // The offset grows with the square of the distance, up to 0.6 m at the far end, so the strip
    // leaves the wheel nearly straight.
    const auto centre = [&] (float z) { return x + side * 0.6f * (z / length) * (z / length); };
    const Vec3 colour { 0.5f, 0.3f, 0.19f }, up { 0, 1, 0 };
    for (int k = 0; k < n; ++k)
    {
        // The strip starts 2 m back, so its n pieces share length - 2: for 45 m there are 23
        // pieces of about 1.87 m. Neighbours work out their common edge by the same formula and
        // meet there.
        const float z0 = 2.0f + (length - 2.0f) * (float) k / (float) n;
        const float z1 = 2.0f + (length - 2.0f) * (float) (k + 1) / (float) n;
        const float c0 = centre (z0), c1 = centre (z1), h = width * 0.5f;
        const Vec3 a { c0 - h, 0, z0 }, b { c0 + h, 0, z0 }, c { c1 + h, 0, z1 }, d { c1 - h, 0, z1 };
        pushTriangle (a, b, c, up, colour, relicTrack);
        pushTriangle (a, c, d, up, colour, relicTrack);
    }
}

int midpointIndex (EdgeCache& cache, std::vector<Vec3>& vertices, int a, int b)
{
    // Two faces run along a shared edge in opposite directions, such as 0 to 11 and 11 to 0 in the
    // icosahedron, so sorting the pair lets the second face find the vertex the first one made.
    const auto key = std::make_pair (std::min (a, b), std::max (a, b));
    const auto found = cache.find (key);
    if (found != cache.end())
        return found->second;
    const Vec3 mid = normalised ((vertices[(size_t) a] + vertices[(size_t) b]) * 0.5f);
    vertices.push_back (mid);
    const int index = (int) vertices.size() - 1;
    cache.emplace (key, index);
    return index;
}

void makeRockMesh (std::vector<float>& out, uint32_t seed)
{
    // a * a + b * b is 1, so the twelve corners lie on the unit sphere, like the midpoints added
    // later.
    const float a = 0.5257311121191336f, b = 0.85065080835204f;
    std::vector<Vec3> v { { -a, b, 0 }, { a, b, 0 }, { -a, -b, 0 }, { a, -b, 0 }, { 0, -a, b }, { 0, a, b },
                          { 0, -a, -b }, { 0, a, -b }, { b, 0, -a }, { b, 0, a }, { -b, 0, -a }, { -b, 0, a } };
    const int faces[20][3] = { { 0, 11, 5 }, { 0, 5, 1 }, { 0, 1, 7 }, { 0, 7, 10 }, { 0, 10, 11 }, { 1, 5, 9 }, { 5, 11, 4 },
                               { 11, 10, 2 }, { 10, 7, 6 }, { 7, 1, 8 }, { 3, 9, 4 }, { 3, 4, 2 }, { 3, 2, 6 }, { 3, 6, 8 },
                               { 3, 8, 9 }, { 4, 9, 5 }, { 2, 4, 11 }, { 6, 2, 10 }, { 8, 6, 7 }, { 9, 8, 1 } };
    std::vector<std::array<int, 3>> refined;
    // The cache lives for one rock only, as its indices refer to v. The 30 edges add one vertex
    // each, which makes 42.
    EdgeCache cache;
    for (const auto& f : faces)
    {
        const int m01 = midpointIndex (cache, v, f[0], f[1]);
        const int m12 = midpointIndex (cache, v, f[1], f[2]);
        const int m20 = midpointIndex (cache, v, f[2], f[0]);
        refined.push_back ({ f[0], m01, m20 });
        refined.push_back ({ f[1], m12, m01 });
        refined.push_back ({ f[2], m20, m12 });
        refined.push_back ({ m01, m12, m20 });
    }

    worlds::Mulberry32 random (seed);
    // The vertices move after refining and while still shared, so triangles that meet at one move
    // together and no cracks open. A 32-bit draw over 2^32 gives a factor from 0.8 to 1.2:
    // 2147483648 gives 1.0. The draws go in vertex order, so reordering the faces would change the
    // rock of a given seed.
    for (auto& p : v)
        p = p * (0.8f + 0.4f * (float) ((double) random.next() / 4294967296.0));

    out.clear();
    out.reserve (refined.size() * 18);
    for (const auto& f : refined)
    {
        const Vec3 A = v[(size_t) f[0]], B = v[(size_t) f[1]], C = v[(size_t) f[2]];
        const Vec3 n = faceNormal (A, B, C);
        for (const Vec3& p : { A, B, C })
            out.insert (out.end(), { p.x, p.y, p.z, n.x, n.y, n.z });
    }
}

RelicMesh makeRelicMesh (int kind)
{
    // Kinds outside 0 to 2 end at the last model; trackSegments treats stray kinds as 3 to agree
    // with this.
    switch (kind)
    {
        case 0: return wherry();
        case 1: return smallWherry();
        case 2: return lander();
        default: return wingedWherry();
    }
}

int trackSegments (int kind)
{
    const float length = trackLengths[kind < 0 || kind > 3 ? 3 : kind];
    // The rounding has to stay the same as in pushTrack: 45 m gives 23 and 35 m gives 18.
    return (int) std::ceil (length / 2.0f);
}
} // namespace tonewell::brasslark
