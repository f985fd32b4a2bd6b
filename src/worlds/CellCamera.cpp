/*
 * Turns heading and pitch into three perpendicular unit axes and builds column-major view matrices
 * from them. The maths stays in double, and toFloat() narrows the finished values.
 */
#include "worlds/CellCamera.h"

#include <cmath>

namespace tonewell::worlds
{
CellCamera::CellCamera (double heading, double pitch)
{
    const double sh = std::sin (heading), ch = std::cos (heading);
    const double sp = std::sin (pitch), cp = std::cos (pitch);
    // At heading 0 and pitch 0 forward is (0, 0, -1), right (1, 0, 0) and up (0, 1, 0). Right has
    // no y part, so the camera never rolls; up is right cross forward.
    f = { sh * cp, sp, -ch * cp };
    r = { ch, 0.0, sh };
    u = { -sh * sp, cp, ch * sp };
}

CellCamera::Mat CellCamera::view (const Vec3& e) const
{
    Mat out {};
    for (size_t c = 0; c < 3; ++c)
    {
        out[c * 4 + 0] = r[c];
        out[c * 4 + 1] = u[c];
        out[c * 4 + 2] = -f[c];
    }
    // The translation moves the eye to the origin; the third term is positive because that row
    // holds -forward.
    out[12] = -(r[0] * e[0] + r[1] * e[1] + r[2] * e[2]);
    out[13] = -(u[0] * e[0] + u[1] * e[1] + u[2] * e[2]);
    out[14] = f[0] * e[0] + f[1] * e[1] + f[2] * e[2];
    out[15] = 1.0;
    return out;
}

CellCamera::Mat CellCamera::multiply (const Mat& a, const Mat& b)
{
    Mat out {};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
        {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[(size_t) (k * 4 + r)] * b[(size_t) (c * 4 + k)];
            out[(size_t) (c * 4 + r)] = sum;
        }
    return out;
}

std::array<float, 16> CellCamera::toFloat (const Mat& m)
{
    std::array<float, 16> out {};
    for (size_t i = 0; i < 16; ++i)
        out[i] = (float) m[i];
    return out;
}

std::array<float, 3> CellCamera::toFloat (const Vec3& v)
{
    return { (float) v[0], (float) v[1], (float) v[2] };
}
} // namespace tonewell::worlds
