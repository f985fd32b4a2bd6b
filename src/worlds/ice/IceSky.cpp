/*
 * Turns one moment of the ice world into sky and weather values. Directions that don't change are
 * computed once and kept in function-local statics; the per-frame values come from the wrapped
 * clock, the weather amount, the sound levels and the travel. The fixed values and Io's orbit
 * share one frame of axes about Jupiter, so the two stay aligned.
 */
#include "worlds/ice/IceSky.h"

#include <algorithm>
#include <cmath>

namespace tonewell::tinfinch
{
namespace
{
constexpr double pi = 3.14159265358979323846;

using D3 = std::array<double, 3>;

D3 cross (const D3& a, const D3& b)
{
    return { a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0] };
}

D3 normalised (const D3& v)
{
    const double l = std::sqrt (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return { v[0] / l, v[1] / l, v[2] / l };
}

// A direction from its elevation and azimuth (from -z towards +x), in degrees.
D3 direction (double elevation, double azimuth)
{
    const double e = elevation * pi / 180.0, a = azimuth * pi / 180.0;
    return { std::cos (e) * std::sin (a), std::sin (e), -std::cos (e) * std::cos (a) };
}

IceSky::Vec3 toFloat (const D3& v)
{
    return { (float) v[0], (float) v[1], (float) v[2] };
}

struct Frame
{
    D3 jup, right, up;
};

const Frame& jupiterFrame()
{
    static const Frame frame = [] {
        Frame f;
        f.jup = direction (4.0, 27.0);
        // The cross product with straight up is shorter than 1 and needs normalising; up comes
        // from two perpendicular unit vectors and doesn't. Jupiter must stay off the vertical,
        // where this product would have no length to divide by.
        f.right = normalised (cross ({ 0.0, 1.0, 0.0 }, f.jup));
        f.up = cross (f.jup, f.right);
        return f;
    }();
    return frame;
}

constexpr double jupiterRadius = 9.0 * pi / 180.0;
} // namespace

const IceSky::Fixed& IceSky::fixed()
{
    static const Fixed f = [] {
        const auto& j = jupiterFrame();
        Fixed out {};
        out.sun = toFloat (direction (16.0, -118.0));
        out.jup = toFloat (j.jup);
        out.jupRight = toFloat (j.right);
        out.jupUp = toFloat (j.up);
        // Tilted 19.8 degrees from the vertical, the north pole towards the viewer.
        out.jupAxis = { -0.250732f, 0.940928f, 0.227568f };
        out.jupSin = (float) std::sin (jupiterRadius);
        out.jupCos = (float) std::cos (jupiterRadius);
        out.ioSin = (float) std::sin (0.32 * pi / 180.0);
        return out;
    }();
    return f;
}

IceSky::Vec3 IceSky::ioAt (double t)
{
    const auto& j = jupiterFrame();
    // At t = 0 the angle is 2.2, which gives about -0.304 across and 0.083 upward. Over
    // clockPeriod 0.011 * t grows by 44 pi, 22 whole circuits, so Io doesn't jump when the clock
    // wraps.
    const double a = 0.011 * t + 2.2;
    const double across = 3.3 * std::sin (jupiterRadius) * std::cos (a);
    const double upward = 0.2 * 3.3 * std::sin (jupiterRadius) * std::sin (a);
    D3 v {};
    for (size_t k = 0; k < 3; ++k)
        v[k] = j.jup[k] + j.right[k] * across + j.up[k] * upward;
    return toFloat (normalised (v));
}

double IceSky::jupiterTurnAt (double t)
{
    return std::fmod (0.0045 * t, 2.0 * pi);
}

IceSky IceSky::of (double clock, float s, float pulse, float fast, float speed, double odometer)
{
    IceSky sky;
    const double t = std::fmod (clock, clockPeriod);
    sky.time = (float) t;
    sky.snow = s;
    sky.horizon = { 0.74f + 0.10f * s, 0.80f + 0.07f * s, 0.90f + 0.02f * s };
    sky.mist = { 0.52f + 0.18f * s, 0.61f + 0.15f * s, 0.76f + 0.10f * s };
    sky.hazeK = (1.0f + 6.0f * s) * 0.0003125f;
    sky.sunIntensity = 2.0f - 0.8f * s;
    sky.aurora = pulse + 0.35f * fast;
    sky.io = ioAt (t);
    // Reduced in double before narrowing: below 72000 a float still resolves steps under a
    // centimetre, which a long odometer would lose.
    sky.travel = (float) std::fmod (odometer, 72000.0);
    sky.speed = speed;
    sky.glint = 0.8f * pulse;
    return sky;
}

int IceSky::flakesFor (float s)
{
    if (s <= 0.005f)
        return 0;
    // The added 0.12 makes snowfall begin with about 325 flakes just above the cut-off instead of
    // a handful.
    const double share = std::min (1.0, (double) s + 0.12);
    return std::min (fullFlakes, (int) std::ceil (share * fullFlakes));
}
} // namespace tonewell::tinfinch
