/*
 * Builds four steel structures as plain triangle lists from a few shapes: square bars, lamp cubes,
 * shallow dishes and a tank. makeSteelMesh picks a builder, which appends shape after shape to one
 * mesh; bar() and triangle() write the vertices and the other shapes go through them. A vertex is
 * ten floats (position, normal, widening direction, level), so both writers must keep the same
 * layout. Lamps are also listed apart with their centre and size.
 */
#include "worlds/ice/IceMeshes.h"

#include <algorithm>
#include <cmath>

namespace tonewell::tinfinch
{
namespace
{
using Vec3 = SteelMesh::Vec3;
constexpr double pi = 3.14159265358979323846;

Vec3 operator+ (const Vec3& a, const Vec3& b) { return { a[0] + b[0], a[1] + b[1], a[2] + b[2] }; }
Vec3 operator- (const Vec3& a, const Vec3& b) { return { a[0] - b[0], a[1] - b[1], a[2] - b[2] }; }
Vec3 operator* (const Vec3& a, double k) { return { a[0] * k, a[1] * k, a[2] * k }; }

Vec3 cross (const Vec3& a, const Vec3& b)
{
    return { a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0] };
}

Vec3 normalised (const Vec3& v)
{
    const double length = std::sqrt (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A zero vector comes back unchanged, so a bar of no length collapses to a point instead of
    // filling the mesh with NaN.
    return length > 0.0 ? v * (1.0 / length) : v;
}

// Two unit axes across a direction: world up is the reference unless the direction is
// nearly vertical, then world x.
void across (const Vec3& axis, Vec3& e1, Vec3& e2)
{
    const Vec3 ref = std::fabs (axis[1]) < 0.9 ? Vec3 { 0.0, 1.0, 0.0 } : Vec3 { 1.0, 0.0, 0.0 };
    e1 = normalised (cross (axis, ref));
    // axis and e1 are perpendicular unit vectors, so this one needs no normalising. e1, e2 and
    // axis form a right-handed set, which the winding in bar() relies on.
    e2 = cross (axis, e1);
}

constexpr Vec3 none { 0.0, 0.0, 0.0 };
} // namespace

void SteelMesh::triangle (const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& normal, const Vec3& widen, int level)
{
    for (const auto* p : { &a, &b, &c })
        data.insert (data.end(), { (float) (*p)[0], (float) (*p)[1], (float) (*p)[2], (float) normal[0], (float) normal[1],
                                   (float) normal[2], (float) widen[0], (float) widen[1], (float) widen[2], (float) level });
}

// A closed square bar of side w: four sides and two end caps make 36 vertices, 360 floats. Corners
// are repeated because each face needs its own normal.
void SteelMesh::bar (const Vec3& p0, const Vec3& p1, double w, int level)
{
    const Vec3 axis = normalised (p1 - p0);
    Vec3 e1, e2;
    across (axis, e1, e2);
    // Corners round the axis: (+e1 +e2), (-e1 +e2), (-e1 -e2), (+e1 -e2).
    constexpr int signs[4][2] = { { 1, 1 }, { -1, 1 }, { -1, -1 }, { 1, -1 } };
    Vec3 diagonal[4], at0[4], at1[4];
    for (int k = 0; k < 4; ++k)
    {
        // d has length sqrt (2), so 0.7071 makes the stored diagonal a unit vector, while half of
        // w along both axes puts opposite sides w apart.
        const Vec3 d = e1 * signs[k][0] + e2 * signs[k][1];
        diagonal[k] = d * 0.7071;
        at0[k] = p0 + d * (0.5 * w);
        at1[k] = p1 + d * (0.5 * w);
    }
    const auto vertex = [&] (const Vec3& p, int k, const Vec3& n) {
        data.insert (data.end(), { (float) p[0], (float) p[1], (float) p[2], (float) n[0], (float) n[1], (float) n[2],
                                   (float) diagonal[k][0], (float) diagonal[k][1], (float) diagonal[k][2], (float) level });
    };
    const auto quad = [&] (const Vec3* ring0, const Vec3* ring1, int k, int l, const Vec3& n) {
        vertex (ring0[k], k, n);
        vertex (ring0[l], l, n);
        vertex (ring1[l], l, n);
        vertex (ring0[k], k, n);
        vertex (ring1[l], l, n);
        vertex (ring1[k], k, n);
    };
    for (int k = 0; k < 4; ++k)
    {
        const int l = (k + 1) % 4;
        // Two neighbouring diagonals cancel along one axis: corners 0 and 1 leave only e2, the
        // outward normal of the side between them.
        quad (at0, at1, k, l, normalised (diagonal[k] + diagonal[l]));
    }
    const Vec3 back = axis * -1.0;
    // The corners run 0, 2, 1 at this end and 0, 1, 2 at the other, so both caps wind
    // counter-clockwise seen from outside.
    vertex (at0[0], 0, back);
    vertex (at0[2], 2, back);
    vertex (at0[1], 1, back);
    vertex (at0[0], 0, back);
    vertex (at0[3], 3, back);
    vertex (at0[2], 2, back);
    vertex (at1[0], 0, axis);
    vertex (at1[1], 1, axis);
    vertex (at1[2], 2, axis);
    vertex (at1[0], 0, axis);
    vertex (at1[2], 2, axis);
    vertex (at1[3], 3, axis);
}

void SteelMesh::lamp (const Vec3& c, double s)
{
    bar (c, c + Vec3 { 0.0, s, 0.0 }, s, 2);
    // The cube stands on c, so its centre is half a side higher: the mast's lamp at 28.5 with side
    // 0.35 is listed at 28.675.
    lamps.push_back ({ (float) c[0], (float) (c[1] + 0.5 * s), (float) c[2], (float) s });
}

void SteelMesh::dish (const Vec3& q, double radius, double depth, const Vec3& axisIn, int sectors)
{
    const Vec3 axis = normalised (axisIn);
    Vec3 u1, u2;
    across (axis, u1, u2);
    const auto point = [&] (double r, double t) {
        // The rise along the axis grows with the square of r, so the inner ring at half the radius
        // rises a quarter of depth: 0.225 for a depth of 0.9. radius must not be 0.
        const double bowl = depth * (r / radius) * (r / radius);
        return q + u1 * (r * std::cos (t)) + u2 * (r * std::sin (t)) + axis * bowl;
    };
    // Both faces of every facet, so the bowl is lit from either side.
    const auto facet = [&] (const Vec3& a, const Vec3& b, const Vec3& c) {
        const Vec3 n = normalised (cross (b - a, c - a));
        triangle (a, b, c, n, none, 0);
        // Swapping b and c reverses the winding to match the negated normal.
        triangle (a, c, b, n * -1.0, none, 0);
    };
    for (int k = 0; k < sectors; ++k)
    {
        const double t0 = 2.0 * pi * k / sectors, t1 = 2.0 * pi * (k + 1) / sectors;
        const Vec3 a0 = point (0.5 * radius, t0), a1 = point (0.5 * radius, t1);
        const Vec3 b0 = point (radius, t0), b1 = point (radius, t1);
        facet (q, a0, a1);
        facet (a0, b0, b1);
        facet (a0, b1, a1);
    }
}

void SteelMesh::tank (double radius, double y0, double y1, int sides)
{
    const auto corner = [&] (int k, double y) {
        const double t = 2.0 * pi * k / sides;
        return Vec3 { radius * std::cos (t), y, radius * std::sin (t) };
    };
    for (int k = 0; k < sides; ++k)
    {
        const double mid = 2.0 * pi * (k + 0.5) / sides;
        const Vec3 n { std::cos (mid), 0.0, std::sin (mid) };
        const Vec3 a = corner (k, y0), b = corner (k + 1, y0), c = corner (k + 1, y1), d = corner (k, y1);
        triangle (a, b, c, n, none, 0);
        triangle (a, c, d, n, none, 0);
        // The lid is a fan round the tank's axis; the underside is left open.
        triangle (Vec3 { 0.0, y1, 0.0 }, d, c, Vec3 { 0.0, 1.0, 0.0 }, none, 0);
    }
}

namespace
{
// A square ring of bars at height y, corners (±h, y, ±h).
void squareRing (SteelMesh& m, double h, double y, double w, int level)
{
    const Vec3 c[4] = { { h, y, h }, { -h, y, h }, { -h, y, -h }, { h, y, -h } };
    for (int k = 0; k < 4; ++k)
        m.bar (c[k], c[(k + 1) % 4], w, level);
}

SteelMesh mast()
{
    SteelMesh m;
    // Half width at height y: 1.6 at the foot and 0.55 at 24, the same ends as the legs, so rings
    // and braces meet the legs at each level, for instance 1.39 at 4.8.
    const auto half = [] (double y) { return 1.6 - 1.05 * y / 24.0; };
    for (const double sx : { -1.0, 1.0 })
        for (const double sz : { -1.0, 1.0 })
            m.bar ({ 1.6 * sx, 0.0, 1.6 * sz }, { 0.55 * sx, 24.0, 0.55 * sz }, 0.26, 0);
    const double levels[6] = { 0.0, 4.8, 9.6, 14.4, 19.2, 24.0 };
    for (int k = 0; k < 6; ++k)
        squareRing (m, half (levels[k]), levels[k], 0.14, k == 0 || k == 5 ? 0 : 1);
    // An X on each face of each bay.
    for (int k = 0; k < 5; ++k)
    {
        const double y0 = levels[k], y1 = levels[k + 1], h0 = half (y0), h1 = half (y1);
        for (const double s : { -1.0, 1.0 })
        {
            m.bar ({ s * h0, y0, -h0 }, { s * h1, y1, h1 }, 0.1, 1);
            m.bar ({ s * h0, y0, h0 }, { s * h1, y1, -h1 }, 0.1, 1);
            m.bar ({ -h0, y0, s * h0 }, { h1, y1, s * h1 }, 0.1, 1);
            m.bar ({ h0, y0, s * h0 }, { -h1, y1, s * h1 }, 0.1, 1);
        }
    }
    m.bar ({ 0.0, 24.0, 0.0 }, { 0.0, 28.5, 0.0 }, 0.16, 0);
    m.bar ({ -0.9, 26.2, 0.0 }, { 0.9, 26.2, 0.0 }, 0.1, 1);
    m.lamp ({ 0.0, 28.5, 0.0 }, 0.35);
    m.dish ({ 0.0, 17.28, 1.44 }, 1.3, 0.35, { 0.0, 0.25, 1.0 }, 10);
    return m;
}

SteelMesh gantry()
{
    SteelMesh m;
    for (const double sx : { -1.0, 1.0 })
        for (const double sz : { -1.0, 1.0 })
            m.bar ({ 5.5 * sx, 0.0, 2.2 * sz }, { 5.5 * sx, 9.0, 0.0 }, 0.3, 0);
    // The legs lean from z = 2.2 at the ground to 0 at height 9. At 4.05 that leaves 1.21, so ties
    // reaching 1.2 to each side meet them.
    for (const double sx : { -1.0, 1.0 })
        m.bar ({ 5.5 * sx, 4.05, -1.2 }, { 5.5 * sx, 4.05, 1.2 }, 0.14, 1);
    for (const double sz : { -0.5, 0.5 })
        m.bar ({ -5.5, 9.0, sz }, { 5.5, 9.0, sz }, 0.28, 0);
    m.bar ({ -5.5, 7.7, 0.0 }, { 5.5, 7.7, 0.0 }, 0.22, 0);
    for (int k = 0; k < 6; ++k)
    {
        const double x0 = -5.5 + 11.0 * k / 6.0, x1 = -5.5 + 11.0 * (k + 1) / 6.0;
        // The side flips from bay to bay: the second strut ends on the top chord at -s, just where
        // the next bay's first strut starts, so the zigzag is unbroken.
        const double s = k % 2 == 0 ? -0.5 : 0.5;
        m.bar ({ x0, 9.0, s }, { x1, 7.7, 0.0 }, 0.1, 1);
        m.bar ({ x0, 7.7, 0.0 }, { x1, 9.0, -s }, 0.1, 1);
    }
    m.bar ({ 1.5, 7.7, 0.0 }, { 1.5, 4.8, 0.0 }, 0.12, 1);
    m.bar ({ 0.6, 4.8, 0.0 }, { 2.4, 4.8, 0.0 }, 0.18, 1);
    m.lamp ({ -5.5, 9.14, 0.0 }, 0.3);
    m.lamp ({ 5.5, 9.14, 0.0 }, 0.3);
    return m;
}

SteelMesh dishMount()
{
    SteelMesh m;
    const Vec3 top { 0.0, 6.0, 0.0 };
    for (const Vec3& foot : { Vec3 { 2.2, 0.0, 0.0 }, Vec3 { -1.1, 0.0, 1.9052559 }, Vec3 { -1.1, 0.0, -1.9052559 } })
        m.bar (foot, top, 0.22, 0);
    // These are the midpoints of the three legs, so moving the top or a foot means working them
    // out again.
    const Vec3 brace[3] = { { 1.1, 3.0, 0.0 }, { -0.55, 3.0, 0.952628 }, { -0.55, 3.0, -0.952628 } };
    for (int k = 0; k < 3; ++k)
        m.bar (brace[k], brace[(k + 1) % 3], 0.1, 1);
    m.bar (top, { 0.0, 7.4, 0.0 }, 0.22, 0);
    m.dish ({ 0.0, 7.4, 0.0 }, 3.2, 0.9, { 0.0, 0.55, 0.835 }, 12);
    // The far end lies 2.4 along the dish's axis from its lowest point: 7.4 + 2.4 * 0.55 = 8.72
    // and 2.4 * 0.835 = 2.004.
    m.bar ({ 0.0, 7.4, 0.0 }, { 0.0, 8.72, 2.004 }, 0.1, 1);
    m.lamp ({ 0.0, 8.72, 2.004 }, 0.25);
    return m;
}

SteelMesh module()
{
    SteelMesh m;
    for (const double sx : { -1.0, 1.0 })
        for (const double sz : { -1.0, 1.0 })
            m.bar ({ 2.1 * sx, 0.0, 2.1 * sz }, { 2.1 * sx, 5.2, 2.1 * sz }, 0.22, 0);
    squareRing (m, 2.1, 1.2, 0.18, 0);
    squareRing (m, 2.1, 5.2, 0.18, 0);
    m.bar ({ -2.1, 1.2, -2.1 }, { 2.1, 5.2, -2.1 }, 0.1, 1);
    m.bar ({ 2.1, 1.2, 2.1 }, { -2.1, 5.2, 2.1 }, 0.1, 1);
    m.tank (1.3, 1.3, 4.9, 8);
    m.bar ({ 2.1, 5.2, 0.0 }, { 4.1, 6.7, 0.0 }, 0.12, 1);
    m.lamp ({ 4.1, 6.7, 0.0 }, 0.25);
    return m;
}
} // namespace

SteelMesh makeSteelMesh (int variant)
{
    // Variants out of range take the nearest end: -1 gives the mast and 7 the module. After the
    // clamp, default can only mean 3.
    switch (std::clamp (variant, 0, 3))
    {
        case 0: return mast();
        case 1: return gantry();
        case 2: return dishMount();
        default: return module();
    }
}
} // namespace tonewell::tinfinch
