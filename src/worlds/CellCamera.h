#pragma once

#include <array>

namespace tonewell::worlds
{
// A driving camera for worlds drawn about the eye's ground cell (so that far coordinates keep
// their precision): its axes from heading and pitch, the view of cell-relative positions and
// the matrix maths the frames build their projections with. Pure maths, no GL; any thread.
class CellCamera
{
public:
    using Vec3 = std::array<double, 3>;
    using Mat = std::array<double, 16>; // column-major

    // Heading turns from -z towards +x; pitch lifts forward towards +y.
    CellCamera (double heading, double pitch);

    const Vec3& forward() const { return f; }
    const Vec3& right() const { return r; }
    const Vec3& up() const { return u; }
    // Rows right, up, -forward about the eye, given relative to its cell.
    Mat view (const Vec3& eye) const;

    static Mat multiply (const Mat& a, const Mat& b);
    static std::array<float, 16> toFloat (const Mat& m);
    static std::array<float, 3> toFloat (const Vec3& v);

private:
    Vec3 f {}, r {}, u {};
};
} // namespace tonewell::worlds
