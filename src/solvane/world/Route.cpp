/*
 * Sums short straight steps along a direction formula into a winding path, and computes the turn
 * rate that brings a ship back onto it. Lookups may grow the shared point cache, so calls to at on
 * one Route must not overlap.
 */
#include "solvane/world/Route.h"

#include "solvane/world/PortableMath.h"

#include <algorithm>
#include <cmath>

namespace tonewell::solvane
{
namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr double pi = 3.141592653589793;
// Beyond this (about four months of cruising) the route is not extended: the cache would
// outgrow memory, and the world never gets there.
constexpr double farthest = 1e7;
} // namespace

Route::Route() : points (1) {}

double Route::direction (double u)
{
    return twoPi * u / 1200.0 + 0.55 + 0.55 * math::sin (twoPi * u / 420.0) + 0.22 * math::sin (twoPi * u / 150.0 + pi);
}

void Route::extendTo (std::size_t index)
{
    // Each step takes the direction at its midpoint: point 1 lies 0.034 km from the origin along
    // direction (0.5).
    while (points.size() <= index)
    {
        const auto i = (double) (points.size() - 1);
        const double a = direction (i + 0.5);
        const RoutePoint& last = points.back();
        points.push_back ({ last.x + step * math::sin (a), last.z + step * math::cos (a) });
    }
}

RoutePoint Route::at (double d)
{
    if (! std::isfinite (d))
        d = std::isnan (d) ? 0.0 : std::clamp (d, -farthest, farthest);
    d = std::min (d, farthest);
    // Behind the start the route runs straight back along direction (0), which keeps negative
    // values from the index cast below.
    if (d <= 0.0)
    {
        const double a = 0.55 + 0.22 * math::sin (pi);
        return { step * d * math::sin (a), step * d * math::cos (a) };
    }
    const double fi = std::floor (d);
    const double f = d - fi;
    const auto i = (std::size_t) fi;
    extendTo (i + 1);
    // At d = 2.5 this is direction (2.25); as f nears 1 the result meets the next cached point.
    const double a = direction (fi + f / 2.0);
    return { points[i].x + f * step * math::sin (a), points[i].z + f * step * math::cos (a) };
}

double Route::turn (double t, double x, double z, double heading, double d)
{
    return turn (t, x, z, heading, d, at (d), direction (d));
}

double Route::turn (double t, double x, double z, double heading, double d, RoutePoint p, double a)
{
    // An offset to the right of travel leans the wanted heading left, by at most 0.5 rad, reached
    // about 1.43 km out.
    const double c = std::clamp (((x - p.x) * math::cos (a) - (z - p.z) * math::sin (a)) * 0.35, -0.5, 0.5);
    double e = a - c - heading;
    e -= twoPi * std::floor (e / twoPi + 0.5);
    if (e < -2.0)
        e += twoPi; // a large left turn is taken to the right
    // The three terms after the clamp are the derivative of direction at d (0.005236 is 2 pi /
    // 1200), so a ship on course follows the bends.
    return std::clamp (0.12 * e, -0.06, 0.06) + 0.005235987755982988 + 0.00822798075940184 * math::cos (twoPi * d / 420.0)
           + 0.00921533845053006 * math::cos (twoPi * d / 150.0 + pi) + 0.014 * math::sin (0.11 * t)
           + 0.009 * math::sin (0.047 * t + 1.3);
}
} // namespace tonewell::solvane
