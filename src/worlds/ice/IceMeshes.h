#pragma once

#include <array>
#include <vector>

namespace tonewell::tinfinch
{
// The four steel structures of the ice ("mast", "gantry", "dish", "module") as triangle
// lists in their own frame (metres, y up from the ground), built once on the processor and
// uploaded by the scene. Every vertex is 10 floats: position, normal, the unit direction in
// which a thin bar may be widened with distance (zero where it never widens) and its level
// (0 always drawn, 1 detail dropped far away, 2 lamp body shown only when lit). Pure.
struct SteelMesh
{
    static constexpr int floatsPerVertex = 10;
    using Vec3 = std::array<double, 3>;

    // A lamp: its centre in the structure frame and its size.
    struct Lamp
    {
        float x, y, z, size;
    };

    std::vector<float> data;
    std::vector<Lamp> lamps;

    int vertexCount() const { return (int) data.size() / floatsPerVertex; }

    // A square prism of width w from p0 to p1: 12 triangles with flat normals.
    void bar (const Vec3& p0, const Vec3& p1, double w, int level);
    // A glowing block of size s standing on c (level 2), and its lamp record.
    void lamp (const Vec3& c, double s);
    // A shallow bowl of n sectors about axis a, radius r, depth d; both faces.
    void dish (const Vec3& centre, double radius, double depth, const Vec3& axis, int sectors);
    // An upright prism of n flat sides, radius r, from y0 to y1 about (0, 0), with a top cap.
    void tank (double radius, double y0, double y1, int sides);

    void triangle (const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& normal, const Vec3& widen, int level);
};

// The mesh of a variant, 0..3 (others clamp).
SteelMesh makeSteelMesh (int variant);
} // namespace tonewell::tinfinch
