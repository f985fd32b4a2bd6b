/*
 * Drives the vehicle over the ice. A step takes in the sound heard since the last one, eases speed
 * and snow towards the gear's targets, blends steering, terrain and obstacles into a yaw rate,
 * then moves and settles the vehicle on the ground. Placing or resetting it goes through the same
 * step with no time passing. The list of nearby structures is a scratch buffer, refilled by each
 * method that uses it.
 */
#include "worlds/ice/IceWorld.h"

#include "worlds/VehicleMotion.h"
#include "worlds/WorldMath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tonewell::tinfinch
{
using worlds::degrees;
using worlds::easeShare;

namespace
{
constexpr float speedTable[3] = { 2.4f, 6.2f, 13.5f };
constexpr float snowPlain[3] = { 0.0f, 0.25f, 0.45f };
constexpr float snowTurbo[3] = { 0.45f, 0.72f, 1.0f };
constexpr const char* variantNames[4] = { "mast", "gantry", "dish", "module" };
} // namespace

IceWorld::IceWorld (int gears) : gearCount (std::clamp (gears, 1, 3)) {}

void IceWorld::generate()
{
    if (terrain.generated)
        return;
    // The terrain has to exist before settling, because heights read 0 until then and the eye
    // would be set on flat ground.
    terrain.generate();
    settle (gear, turbo);
}

int IceWorld::clampGear (int g) const
{
    return g > 0 ? std::min (g, gearCount) : 1;
}

float IceWorld::speedFor (int g, bool t) const
{
    return (t ? 2.0f : 1.0f) * speedTable[clampGear (g) - 1];
}

// The top gear always brings the most snow.
float IceWorld::snowFor (int g, bool t) const
{
    // With one gear the index is 2; with two gears it is 1 or 2. It stays inside the tables
    // because gearCount is 1 to 3 and the gear is clamped to it.
    const int index = clampGear (g) - gearCount + 2;
    return t ? snowTurbo[index] : snowPlain[index];
}

double IceWorld::autopilotTake() const
{
    return worlds::smoothFade (clock - lastSteer, 1.5, 3.0);
}

void IceWorld::settle (int g, bool t)
{
    gear = clampGear (g);
    turbo = t;
    speed = speedFor (gear, turbo);
    snow = snowFor (gear, turbo);
    pitch = eye = 0.0;
    yawRate = 0.0;
    lastSteer = clock;
    heardLevel = heardAttack = pulse = fast = 0.0f;
    // A step of zero length adds no travel, but still pushes the vehicle out of structures, wraps
    // its position and runs followGround after the eye was reset.
    step (0.0);
}

void IceWorld::hearing (double dt)
{
    const float level = heardLevel, attack = heardAttack;
    // Cleared before the early return, so a step without time discards what was heard instead of
    // leaving it for the next one.
    heardLevel = heardAttack = 0.0f;
    if (dt <= 0.0)
        return;

    const float loud = worlds::loudnessOf (level);
    // A hit lifts the pulse at once; without new ones it falls to 37 % in 0.32 s. The slower
    // follower below likewise rises faster (0.04) than it falls (0.5), and both snap to exactly 0
    // when tiny.
    pulse = std::max (worlds::hitOf (attack, loud), pulse * (float) std::exp (-dt / 0.32));
    fast += (float) easeShare (dt, loud > fast ? 0.04 : 0.5) * (loud - fast);
    if (pulse < 1e-4f)
        pulse = 0.0f;
    if (fast < 1e-4f)
        fast = 0.0f;
}

double IceWorld::avoidance()
{
    structuresNear (2, x, z, near);
    const double fx = std::sin (heading), fz = -std::cos (heading);
    const double rx = std::cos (heading), rz = std::sin (heading);
    double avoid = 0.0;
    for (const auto& s : near)
    {
        const double dx = s.x - x, dz = s.z - z;
        avoid += worlds::avoidanceTurn (dx * fx + dz * fz, dx * rx + dz * rz, s.radius);
    }
    // The turns of several structures add up, so the sum is limited to 50 degrees a second either
    // way.
    return std::clamp (avoid, -50.0 * degrees, 50.0 * degrees);
}

// Away from the chaos on either side, and past what lies straight ahead; acts at once.
double IceWorld::chaosTurn() const
{
    if (! generated())
        return 0.0;
    const auto mask = [this] (double angle, double distance) {
        return terrain.chaosMaskAt (x + distance * std::sin (angle), z - distance * std::cos (angle));
    };
    const double left = mask (heading - 0.61, 300.0) + mask (heading - 0.61, 140.0);
    const double right = mask (heading + 0.61, 300.0) + mask (heading + 0.61, 140.0);
    const double ahead = mask (heading, 260.0);
    // Positive turns right. Chaos filling the left and the way ahead gives 20 + 12 = 32 degrees a
    // second; equal sides count as a right turn, so a patch dead ahead can't leave the vehicle
    // undecided.
    return ((left - right) * 10.0 + ahead * (left >= right ? 12.0 : -12.0)) * degrees;
}

double IceWorld::headingWish()
{
    // Steering replaces both the autopilot and the chaos turn, at up to 25 degrees a second; step
    // still adds the avoidance of structures.
    if (std::fabs (steer) > 0.001f)
    {
        lastSteer = clock;
        return steer * 25.0 * degrees;
    }
    const auto probe = [this] (double angle) {
        return (double) heightAt (x + 300.0 * std::sin (angle), z - 300.0 * std::cos (angle), 300.0f);
    };
    const double terrainTurn = worlds::lowGroundTurn (probe (heading - 0.61), probe (heading + 0.61));
    return autopilotTake() * (4.5 * degrees * std::sin (0.11 * clock) + terrainTurn) + chaosTurn();
}

void IceWorld::pushOut()
{
    structuresNear (1, x, z, near);
    for (const auto& s : near)
        worlds::keepOutside (x, z, s.x, s.z, s.radius + 1.5);
}

void IceWorld::step (double dt)
{
    clock += dt;
    hearing (dt);

    const int g = clampGear (gear);
    speed += (float) easeShare (dt, 0.45) * (speedFor (g, turbo) - speed);
    snow += (float) easeShare (dt, 0.7) * (snowFor (g, turbo) - snow);

    const double avoid = avoidance();
    const double wish = headingWish();
    yawRate += easeShare (dt, 0.35) * (wish + avoid - yawRate);
    heading += yawRate * dt;

    x += dt * speed * std::sin (heading);
    z -= dt * speed * std::cos (heading);
    odometer += speed * dt;

    // Corrects the position after the move and before the ground is read, so that eye and pitch
    // belong to the final place. The odometer counts the driven distance without this push.
    pushOut();
    x = worlds::wrapWorld (x);
    z = worlds::wrapWorld (z);

    const auto ground = [this] (double gx, double gz, float dist) { return heightAt (gx, gz, dist); };
    worlds::followGround (ground, x, z, heading, dt, eye, pitch);
}

std::string IceWorld::report (double radius) const
{
    std::vector<Structure> list;
    // Rounding up makes the square of cells cover the whole circle: a radius of 100 m takes two
    // cells each way. The distance test then removes the corners.
    structuresNear ((int) std::ceil (radius / IceTerrain::structureCell), x, z, list);
    std::string out;
    char line[256];
    for (const auto& s : list)
    {
        const double dx = s.x - x, dz = s.z - z, d = std::hypot (dx, dz);
        if (d > radius)
            continue;
        std::snprintf (line, sizeof line, "%s %f %f %f %f %f\n", variantNames[s.variant], s.x, s.z, dx, dz, d);
        out += line;
    }
    return out;
}
} // namespace tonewell::tinfinch
