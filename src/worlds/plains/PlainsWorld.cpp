/*
 * Works out the plains' height and relics from position alone, using three scales of terrain
 * texture and hashed cells, and drives one vehicle over them. A step consumes the heard level,
 * eases speed and glow, picks a turning rate, moves, pushes the vehicle out of relics, wraps the
 * position and last follows the ground. The autopilot and ground following query the same height
 * function. The list in near is scratch, refilled by avoidance() and again by pushOut().
 */
#include "worlds/plains/PlainsWorld.h"

#include "worlds/VehicleMotion.h"
#include "worlds/WorldHash.h"
#include "worlds/WorldMath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tonewell::brasslark
{
using worlds::degrees;
using worlds::easeShare;
using worlds::smoothstep;

namespace
{
constexpr float speedTable[3] = { 2.4f, 6.2f, 13.5f };
constexpr float glowTable[3] = { 0.25f, 0.6f, 1.0f };
constexpr float relicSizes[4] = { 1.7f, 0.5f, 3.2f, 1.4f };
constexpr const char* relicNames[4] = { "wherry", "small-wherry", "lander", "winged-wherry" };
// 350 m x 1900 gives 665000 m, the same span as 1250 relic cells of 532 m, so both hashed patterns
// repeat after one distance. Changing one product alone would break that match.
constexpr double craterCell = 350.0;
constexpr int craterCells = 1900;
} // namespace

// One to three gears keep the table indices in 0..2; glowFor() subtracts gearCount, so a fourth
// gear would reach below the glow table.
PlainsWorld::PlainsWorld (int gears) : gearCount (std::clamp (gears, 1, 3)) {}

void PlainsWorld::generate()
{
    if (generated)
        return;
    terrain.build (worlds::TerrainLayers::DetailSmoothing::none);
    // Set before settling, because the step of 0 in settle() reads heights, and heightAt() returns
    // 0 while this is false.
    generated = true;
    settle (gear, turbo);
}

PlainsWorld::Masks PlainsWorld::masksAt (const worlds::TerrainLayers::Texel& a,
                                         const worlds::TerrainLayers::Texel& b) const
{
    Masks m {};
    m.mountain = smoothstep (0.50, 0.92, a.r);
    m.plain = 1.0 - m.mountain;
    m.mesa = smoothstep (0.60, 0.64, b.g) * smoothstep (0.35, 0.6, a.b) * m.plain;
    // Peaks at 1 where a.g is 0.5 and falls to 0 at 0 and 1: a.g = 0.45 gives 0.9. Canyons thus
    // follow the texture's middle contour.
    m.ridge = 1.0 - std::fabs (2.0 * a.g - 1.0);
    m.canyon = smoothstep (0.80, 0.97, m.ridge) * m.plain * smoothstep (0.45, 0.62, a.b);
    return m;
}

double PlainsWorld::craterAt (double px, double pz, double mask) const
{
    const double fx = std::floor (px / craterCell), fz = std::floor (pz / craterCell);
    const int cx = worlds::wrapIndex ((long long) fx + 64LL * craterCells, craterCells);
    const int cz = worlds::wrapIndex ((long long) fz + 64LL * craterCells, craterCells);
    if (worlds::hcell (cx, cz, 1) > 0.42f || mask < 0.01)
        return 0.0;

    // The hash takes wrapped indices but the centre uses the unwrapped cell, so a crater met
    // across the world's seam lies beside the query point instead of a world away.
    const double centreX = (fx + 0.25 + 0.5 * worlds::hcell (cx, cz, 2)) * craterCell;
    const double centreZ = (fz + 0.25 + 0.5 * worlds::hcell (cx, cz, 3)) * craterCell;
    const double h4 = worlds::hcell (cx, cz, 4);
    const double radius = craterCell * (0.045 + 0.16 * h4 * h4);
    const double d = std::hypot (px - centreX, pz - centreZ) / radius;
    if (d > 1.6)
        return 0.0;
    // With mask 1 and h4 = 0.5 the radius is 29.75 m: the floor lies 7.1 m down and the rim, at d
    // = 1, stands 1.9 m up.
    const double bowl = d <= 1.0 ? -(1.0 - d * d) : 0.0;
    const double q = (d - 1.0) / 0.22;
    const double rim = std::exp (-q * q);
    return mask * radius * (0.24 * bowl + 0.065 * rim);
}

float PlainsWorld::heightAt (double px, double pz, float dist) const
{
    if (! generated)
        return 0.0f;

    const auto a = terrain.sample (px / 7000.0, pz / 7000.0);
    const auto b = terrain.sample (px / 1250.0 + 0.37, pz / 1250.0 + 0.61);
    const auto c = terrain.sample (px / 190.0 + 0.71, pz / 190.0 + 0.13);
    const Masks m = masksAt (a, b);

    const double mountains = 430.0 * std::pow (m.mountain, 1.25) * (0.5 + 0.9 * b.b);
    const double swell = (a.a - 0.5) * 90.0;
    const double hills = (b.r - 0.5) * 48.0 * (0.4 + 0.6 * a.g);
    const double mesa = m.mesa * 24.0 * (1.0 + 0.35 * (c.g - 0.5));
    const double canyon = -m.canyon * 34.0;
    // Dunes are whole up to 800 m and gone from 2500 m; the other terms ignore dist, so far
    // queries still agree on the large shapes.
    const double dune = ((c.r - 0.5) * 5.0 + (c.b - 0.5) * 1.3) * (1.0 - smoothstep (800.0, 2500.0, dist));
    const double k = m.plain * (1.0 - m.mesa) * smoothstep (0.90, 0.75, m.ridge);
    const double crater = craterAt (px, pz, k);
    return (float) (swell + mountains + hills + mesa + canyon + dune + crater);
}

bool PlainsWorld::relicAt (int i, int j, Relic& out) const
{
    const int cx = worlds::wrapIndex (i, relicCells), cz = worlds::wrapIndex (j, relicCells);
    if (worlds::hcell (cx, cz, 50) > 0.65f)
        return false;

    const double centreX = (i + 0.2 + 0.6 * worlds::hcell (cx, cz, 51)) * relicCell;
    const double centreZ = (j + 0.2 + 0.6 * worlds::hcell (cx, cz, 52)) * relicCell;
    if (generated)
    {
        // The same texture coordinates as in heightAt(), so the masks describe the ground the
        // relic stands on; mountains, mesas and canyons refuse it.
        const auto a = terrain.sample (centreX / 7000.0, centreZ / 7000.0);
        const auto b = terrain.sample (centreX / 1250.0 + 0.37, centreZ / 1250.0 + 0.61);
        const Masks m = masksAt (a, b);
        if (m.mountain > 0.02 || m.mesa > 0.02 || m.canyon > 0.02)
            return false;
    }

    const float u = worlds::hcell (cx, cz, 53);
    const int kind = u < 0.35f ? 0 : u < 0.55f ? 1 : u < 0.75f ? 2 : 3;
    out = { centreX, centreZ, relicSizes[kind], kind, i, j };
    return true;
}

void PlainsWorld::relicsNear (int cells, std::vector<Relic>& out, double px, double pz) const
{
    out.clear();
    if (cells < 0)
        return;
    const auto ci = (int) std::floor (px / relicCell), cj = (int) std::floor (pz / relicCell);
    Relic r;
    for (int j = cj - cells; j <= cj + cells; ++j)
        for (int i = ci - cells; i <= ci + cells; ++i)
            if (relicAt (i, j, r))
                out.push_back (r);
}

int PlainsWorld::clampGear (int g) const
{
    return g > 0 ? std::min (g, gearCount) : 1;
}

float PlainsWorld::speedFor (int g, bool t) const
{
    return (t ? 2.0f : 1.0f) * speedTable[clampGear (g) - 1];
}

float PlainsWorld::glowFor (int g, bool t) const
{
    // Counted from the top gear, unlike speed: with two gears, gear 1 glows 0.6 and gear 2 glows
    // 1.0.
    return t ? glowTable[clampGear (g) - gearCount + 2] : 0.0f;
}

double PlainsWorld::autopilotTake() const
{
    return worlds::smoothFade (clock - lastSteer, 1.5, 3.0);
}

void PlainsWorld::settle (int g, bool t)
{
    gear = clampGear (g);
    turbo = t;
    speed = speedFor (gear, turbo);
    glow = glowFor (gear, turbo);
    yawRate = 0.0;
    heardLevel = heardAttack = loud = pulse = loudFast = rise = 0.0f;
    pitch = eye = 0.0;
    // A step of 0 covers no distance but still runs pushOut() and followGround(), which is handed
    // the eye and pitch cleared above.
    step (0.0);
}

void PlainsWorld::hearing (double dt)
{
    const float level = heardLevel, attack = heardAttack;
    // Cleared even when dt is 0, so a heard level counts for one step at most.
    heardLevel = heardAttack = 0.0f;
    if (dt <= 0.0)
        return;

    const float loudNow = worlds::loudnessOf (level);
    pulse = std::max (worlds::hitOf (attack, loudNow), pulse * (float) std::exp (-dt / 0.32));
    rise = std::max (loudNow - loud, 0.0f);
    loud += (float) easeShare (dt, loudNow > loud ? 0.12 : 0.6) * (loudNow - loud);
    loudFast += (float) easeShare (dt, loudNow > loudFast ? 0.04 : 0.5) * (loudNow - loudFast);
    if (pulse < 1e-4f)
        pulse = 0.0f;
    if (loudFast < 1e-4f)
        loudFast = 0.0f;
}

// Turning rate away from the relics ahead, the nearer the stronger.
double PlainsWorld::avoidance()
{
    relicsNear (1, near, x, z);
    const double fx = std::sin (heading), fz = -std::cos (heading);
    const double rx = std::cos (heading), rz = std::sin (heading);
    double avoid = 0.0;
    for (const auto& r : near)
    {
        const double dx = r.x - x, dz = r.z - z;
        avoid += worlds::avoidanceTurn (dx * fx + dz * fz, dx * rx + dz * rz, r.size);
    }
    return std::clamp (avoid, -50.0 * degrees, 50.0 * degrees);
}

double PlainsWorld::headingWish (double avoid)
{
    if (std::fabs (steer) > 0.001f)
    {
        // Keeps the time since manual steering at 0 while steering is held, so that
        // autopilotTake() starts its wait on release.
        lastSteer = clock;
        return avoid + steer * 25.0 * degrees;
    }
    const auto probe = [this] (double angle) {
        return (double) heightAt (x + 300.0 * std::sin (angle), z - 300.0 * std::cos (angle), 300.0f);
    };
    const double right = probe (heading + 0.61), left = probe (heading - 0.61);
    const double terrainTurn = worlds::lowGroundTurn (left, right);
    return avoid + autopilotTake() * (4.5 * degrees * std::sin (0.11 * clock) + terrainTurn);
}

void PlainsWorld::pushOut()
{
    // Searched again because the vehicle has moved since avoidance() filled near.
    relicsNear (1, near, x, z);
    for (const auto& r : near)
        worlds::keepOutside (x, z, r.x, r.z, r.size + 1.5);
}

void PlainsWorld::followGround (double dt)
{
    const auto ground = [this] (double gx, double gz, float dist) { return heightAt (gx, gz, dist); };
    worlds::followGround (ground, x, z, heading, dt, eye, pitch);
}

void PlainsWorld::step (double dt)
{
    clock += dt;
    hearing (dt);

    const int g = clampGear (gear);
    speed += (float) easeShare (dt, 0.45) * (speedFor (g, turbo) - speed);
    glow += (float) easeShare (dt, 0.7) * (glowFor (g, turbo) - glow);

    const double wish = headingWish (avoidance());
    yawRate += easeShare (dt, 0.35) * (wish - yawRate);
    heading += yawRate * dt;

    x += dt * speed * std::sin (heading);
    z -= dt * speed * std::cos (heading);
    odometer += speed * dt;

    // Pushing out can carry the vehicle over the world's edge, so the wrap comes after it, and the
    // ground is read at the final position.
    pushOut();
    x = worlds::wrapWorld (x);
    z = worlds::wrapWorld (z);
    followGround (dt);
}

std::string PlainsWorld::report (double radius) const
{
    std::vector<Relic> list;
    // A radius of 600 m gives 2 cells, a 5 by 5 block; the distance test below then cuts the
    // square to a circle.
    relicsNear ((int) std::ceil (radius / relicCell), list, x, z);
    std::string out;
    char line[256];
    for (const auto& r : list)
    {
        const double dx = r.x - x, dz = r.z - z, d = std::hypot (dx, dz);
        if (d > radius)
            continue;
        std::snprintf (line, sizeof line, "%s %.6f %.6f %.6f %.6f %.6f\n", relicNames[r.kind], r.x, r.z, dx, dz, d);
        out += line;
    }
    return out;
}
} // namespace tonewell::brasslark
