#pragma once

#include "worlds/WorldMath.h"

#include <algorithm>
#include <cmath>

namespace tonewell::worlds
{
// Pieces of a vehicle step that the worlds driving over a height field share.

// -50 dBFS is silence for a world, -12 dBFS full.
inline float loudnessOf (float level)
{
    return std::clamp ((20.0f * std::log10 (std::max (level, 1e-6f)) + 50.0f) / 38.0f, 0.0f, 1.0f);
}

// A hit: an attack 2 to 8 dB above the slow energy while the playing is above about -48 dBFS.
inline float hitOf (float attack, float loudness)
{
    const float bright = 10.0f * std::log10 (std::max (attack, 1e-6f));
    return std::clamp ((bright - 2.0f) / 6.0f, 0.0f, 1.0f) * std::clamp ((loudness - 0.05f) / 0.15f, 0.0f, 1.0f);
}

// Turning rate towards the lower of two probes, radians a second.
inline double lowGroundTurn (double heightLeft, double heightRight)
{
    return std::clamp (0.08 * (heightLeft - heightRight), -6.0, 6.0) * degrees;
}

// Turning rate away from an obstacle of the given radius that lies `along` metres ahead
// and `side` metres to the right: stronger the nearer it is ahead and the closer to the
// path; 0 behind, beyond 110 m or off to the side.
inline double avoidanceTurn (double along, double side, double radius)
{
    if (along < -2.0 || along > 110.0)
        return 0.0;
    const double reach = (radius + 8.0) + 6.0;
    if (std::fabs (side) > reach)
        return 0.0;
    const double nearness = 1.0 - std::max (along, 0.0) / 110.0;
    const double away = side >= 0.0 ? -nearness : nearness;
    return ((1.0 - std::min (std::fabs (side) / reach, 1.0)) * 0.6 + 0.4) * away * 45.0 * degrees;
}

// Moves (x, z) onto the circle of radius keep round (cx, cz) when it is inside it.
inline void keepOutside (double& x, double& z, double cx, double cz, double keep)
{
    const double dx = x - cx, dz = z - cz;
    const double d = std::hypot (dx, dz);
    if (d > 1e-6 && d < keep)
    {
        x = cx + dx / d * keep;
        z = cz + dz / d * keep;
    }
}

// Eye height and pitch over the ground at (x, z), heading h. heightAt (x, z, dist) gives
// the ground. The eye rises at once (eye 0 = not set) and keeps 1.2 m over the ground;
// with dt 0 the pitch jumps to its target.
template <typename HeightAt>
void followGround (const HeightAt& heightAt, double x, double z, double heading, double dt, double& eye,
                   double& pitch)
{
    const double fx = std::sin (heading), fz = -std::cos (heading);
    const auto ahead = [&] (double m) { return (double) heightAt (x + fx * m, z + fz * m, (float) std::fabs (m)); };

    const double ground = heightAt (x, z, 0.0f);
    const double target = std::max ({ ground, ahead (4.0), ahead (9.0) }) + 2.0;
    if (eye == 0.0)
        eye = target;
    eye += easeShare (dt, 0.55) * (target - eye);
    eye = std::max (eye, ground + 1.2);

    const double slope = std::clamp (0.8 * std::atan2 (ahead (12.0) - ahead (-5.0), 17.0), -0.17, 0.17);
    pitch = dt == 0.0 ? slope : pitch + easeShare (dt, 1.0) * (slope - pitch);
}
} // namespace tonewell::worlds
