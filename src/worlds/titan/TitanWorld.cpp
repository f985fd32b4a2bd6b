/*
 * Moves the craft one step at a time and keeps the sea around it stocked. step advances the clock,
 * hears the playing, eases speed, lamps and yaw toward their targets and moves the craft, then
 * spawns, culls, measures the froth and last feeds the glass. restart and settle both end in step
 * (0.0), which snaps what would otherwise ease in. The random placing draws on one shared state,
 * seedSea, so the order of the draws decides what the sea looks like.
 */
#include "worlds/titan/TitanWorld.h"

#include "worlds/WorldMath.h"

#include <algorithm>
#include <cmath>

namespace tonewell::copperwren
{
namespace
{
// Keeps the order of what is left, so the front of fields and buoys stays the oldest, which is the
// end that spawnSeaObjects trims.
template <typename T, typename Predicate>
void eraseIf (std::vector<T>& items, Predicate gone)
{
    items.erase (std::remove_if (items.begin(), items.end(), gone), items.end());
}

constexpr double speedTable[] = { 2.4, 5.0, 8.6, 13.5 };

double smooth (double a)
{
    return a * a * (3.0 - 2.0 * a);
}

// Share of the remaining gap to close in dt: 0 at dt = 0, 0.63 at dt = tau and never above 1, so a
// long step can't overshoot, and two half steps toward a fixed target land where one whole step
// does.
double ease (double dt, double tau)
{
    return 1.0 - std::exp (-dt / tau);
}

// Low 32 bits of the product taken in doubles and truncated toward zero.
uint32_t placeHash (double a, double b, double c)
{
    const auto hx = (int64_t) (std::floor (a) * 73856093.0);
    const auto hz = (int64_t) (std::floor (b) * 19349663.0);
    const auto ht = (int64_t) std::floor (c);
    return (uint32_t) (hx ^ hz ^ ht);
}
} // namespace

TitanWorld::TitanWorld (int gears) : gearCount (std::clamp (gears, 1, 4))
{
}

double TitanWorld::speedFor (int g, bool withTurbo) const
{
    return (withTurbo ? 2.0 : 1.0) * speedTable[clampGear (g) - 1];
}

void TitanWorld::build()
{
    if (built)
        return;
    textures.make();
    textures.findStartPlace (startX, startZ);
    built = true;
    // A restart made before build keeps its place; the start place found above is then only
    // stored.
    if (! started)
        restart (startX, startZ, 0.0);
}

void TitanWorld::restart (double px, double pz, double h)
{
    started = true;
    gear = clampGear (gear);
    x = px;
    z = pz;
    heading = h;
    speed = speedFor (gear, turbo);
    boost = turbo ? 1.0 : 0.0;
    yawRate = 0.0;
    // Counts as a touch of the steering: wander and autopilot stay out for 1.5 s and reach full
    // strength after 4.5 s.
    lastSteer = t;
    froth = 0.0;
    rotorPhase = 0.9 * t;
    seedSea = placeHash (x, z, 1000.0 * t);
    fields.clear();
    buoys.clear();
    nextField = t + 3.0;
    nextGate = t + 7.0;
    nextSingle = t + 16.0;
    glass.restart (t, placeHash (7.0 * x, 13.0 * z, 977.0 * t));
    heardPeak = heardRatio = envSlow = punch = envFast = rise = 0.0f;
    lastHit = -1e9;
    // With dt = 0 the clock and the craft stand still, while pitch, roll and froth jump to their
    // targets and camY, down and white are worked out afresh.
    step (0.0);
}

void TitanWorld::settle (int g, bool withTurbo)
{
    build();
    gear = clampGear (g);
    turbo = withTurbo;
    speed = speedFor (gear, turbo);
    lampLeft = lightLeft ? 1.0 : 0.0;
    lampRight = lightRight ? 1.0 : 0.0;
    boost = turbo ? 1.0 : 0.0;
    heardPeak = heardRatio = envSlow = punch = envFast = rise = 0.0f;
    lastHit = -1e9;
    step (0.0);
}

void TitanWorld::hearing (double dt)
{
    const float peak = heardPeak, ratio = heardRatio;
    // Cleared even when dt is 0, so each step judges only what was heard since the step before.
    heardPeak = heardRatio = 0.0f;
    if (dt > 0.0)
    {
        // Maps -50 dB to 0 and -12 dB to 1: a peak of 0.1 is -20 dB and gives 30 / 38 = 0.79.
        const float loud = std::clamp ((20.0f * std::log10 (std::max (peak, 1e-6f)) + 50.0f) / 38.0f, 0.0f, 1.0f);
        const float bright = 10.0f * std::log10 (std::max (ratio, 1e-6f));
        const float hit = std::clamp ((bright - 2.0f) / 6.0f, 0.0f, 1.0f) * std::clamp ((loud - 0.05f) / 0.15f, 0.0f, 1.0f);
        punch = std::max (hit, punch * (float) std::exp (-dt / 0.32));
        // Measured before the next line moves envSlow; the other way round, part of the jump would
        // already be absorbed and fewer hits would count.
        rise = std::max (loud - envSlow, 0.0f);
        envSlow += (float) ease (dt, loud > envSlow ? 0.12 : 0.6) * (loud - envSlow);
        envFast += (float) ease (dt, loud > envFast ? 0.04 : 0.5) * (loud - envFast);
        if (punch < 1e-4f)
            punch = 0.0f;
        if (envFast < 1e-4f)
            envFast = 0.0f;
    }
    if (rise >= 0.6f && t - lastHit >= 1.2)
    {
        lastHit = t;
        ++hits;
    }
}

double TitanWorld::autopilotAvoid() const
{
    if (! built)
        return 0.0;
    const auto c = [this] (double bearing, double d) {
        const double a = heading + bearing * worlds::degrees;
        return coastAt (x + d * std::sin (a), z - d * std::cos (a));
    };
    double left = 0.0, right = 0.0;
    for (double d : { 3000.0, 3800.0 })
    {
        left += c (-22.0, d) + 0.5 * c (-45.0, d);
        right += c (22.0, d) + 0.5 * c (45.0, d);
    }
    const double ahead = c (0.0, 3000.0) + c (0.0, 3800.0);
    double turn = std::clamp ((left - right) * 2.5, -4.0, 4.0);
    // Turns away from the side with more shore, left on a tie, and never against the line above.
    // With left 1.0, right 0.2 and ahead 0.4 the turn is 2.0 + 2.4 = 4.4 degrees a second to the
    // right, which 2.4 m/s scales by 0.3 to 1.32.
    if (ahead > 0.15)
        turn += std::min (ahead, 1.0) * (right >= left ? -6.0 : 6.0);
    return std::clamp (speed * 0.125, 0.25, 1.0) * turn;
}

// Radians a second.
double TitanWorld::wantedYawRate() const
{
    if (std::fabs (steer) > 0.001f)
        return steer * 25.0 * worlds::degrees;
    const double authority = smooth (std::clamp ((t - lastSteer - 1.5) / 3.0, 0.0, 1.0));
    const double wander = std::sin (0.09 * t + wanderPhase);
    return authority * (wander * 3.5 + autopilotAvoid()) * worlds::degrees;
}

double TitanWorld::drawSea()
{
    seedSea += 0x6d2b79f5u;
    uint32_t v = seedSea;
    v = (v ^ (v >> 15)) * (v | 1u);
    v ^= v + (v ^ (v >> 7)) * (v | 61u);
    return (v ^ (v >> 14)) / 4294967296.0;
}

void TitanWorld::spawnSeaObjects()
{
    const double fx = std::sin (heading), fz = -std::cos (heading);
    const double rx = std::cos (heading), rz = std::sin (heading);
    // When the list is full nextField stays as it is, so an overdue patch comes in the first step
    // after cull has made room.
    if (t >= nextField && fields.size() <= 1)
    {
        const double u1 = drawSea(), u2 = drawSea(), u3 = drawSea();
        const double distance = std::clamp (18.0 * speed, 110.0, 480.0);
        const double lateral = (u1 - 0.5) * 14.0;
        fields.push_back ({ x + fx * distance + rx * lateral, z + fz * distance + rz * lateral, 28.0 + 30.0 * u2, t, u3 });
        while (fields.size() >= 3)
            fields.erase (fields.begin());
        nextField = t + 22.0 + 22.0 * drawSea();
    }
    if (t >= nextGate && buoys.size() <= 6)
    {
        const double distance = std::clamp (26.0 * speed, 150.0, 650.0);
        const double w = 15.0 + 10.0 * drawSea();
        const double o = (drawSea() - 0.5) * 8.0;
        const double cx = x + fx * distance, cz = z + fz * distance;
        const double redSeed = drawSea(), greenSeed = drawSea();
        // o - w lies to the left and o + w to the right. At worst 4 - 15 = -11, so a straight
        // course passes at least 11 m inside either buoy.
        buoys.push_back ({ cx + rx * (o - w), cz + rz * (o - w), 0, redSeed });
        buoys.push_back ({ cx + rx * (o + w), cz + rz * (o + w), 1, greenSeed });
        while (buoys.size() > 8)
            buoys.erase (buoys.begin());
        nextGate = t + 28.0 + 30.0 * drawSea();
    }
    if (t >= nextSingle && buoys.size() <= 7)
    {
        const double distance = std::clamp (30.0 * speed, 200.0, 900.0);
        const double side = drawSea() < 0.5 ? -1.0 : 1.0;
        const double lateral = side * (45.0 + 90.0 * drawSea());
        const double seed = drawSea();
        buoys.push_back ({ x + fx * distance + rx * lateral, z + fz * distance + rz * lateral, 2, seed });
        nextSingle = t + 20.0 + 25.0 * drawSea();
    }
}

void TitanWorld::cull()
{
    const double fx = std::sin (heading), fz = -std::cos (heading);
    constexpr double reach2 = 3500.0 * 3500.0;
    eraseIf (fields, [&] (const Field& f) {
        const double dx = f.x - x, dz = f.z - z;
        // Written as the negation of what is kept, so an object whose place is NaN goes too. The
        // reach lies well beyond the farthest spawn, about 910 m, so a buoy or patch added in this
        // step isn't dropped at once.
        return ! (dx * fx + dz * fz > -(f.radius + 200.0) && dx * dx + dz * dz < reach2);
    });
    eraseIf (buoys, [&] (const Buoy& b) {
        const double dx = b.x - x, dz = b.z - z;
        return ! (dx * fx + dz * fz > -80.0 && dx * dx + dz * dz < reach2);
    });
}

double TitanWorld::frothUnderNose() const
{
    const double nx = x + 4.0 * std::sin (heading), nz = z - 4.0 * std::cos (heading);
    double most = 0.0;
    for (const auto& f : fields)
    {
        const double d = std::hypot (f.x - nx, f.z - nz);
        // Full within half the radius, gone at 0.95 of it: for radius 40 that is 1 up to 20 m, 0.5
        // at 29 m and 0 from 38 m.
        const double inside = 1.0 - smooth (std::clamp ((d - 0.5 * f.radius) / (0.45 * f.radius), 0.0, 1.0));
        most = std::max (most, inside * smooth (std::clamp ((t - f.birth) / 4.0, 0.0, 1.0)));
    }
    return most;
}

void TitanWorld::step (double dt)
{
    t += dt;
    hearing (dt);

    const double target = speedFor (gear, turbo);
    speed += ease (dt, 0.45) * (target - speed);
    boost += ease (dt, 0.4) * ((turbo ? 1.0 : 0.0) - boost);
    lampLeft += ease (dt, 0.12) * ((lightLeft ? 1.0 : 0.0) - lampLeft);
    lampRight += ease (dt, 0.12) * ((lightRight ? 1.0 : 0.0) - lampRight);

    if (std::fabs (steer) > 0.001f)
        lastSteer = t;
    yawRate += ease (dt, 0.35) * (wantedYawRate() - yawRate);

    odometer += speed * dt;
    // froth is still the last step's value here; it is renewed further down, after the move and
    // the cull.
    camY = 2.6 + 0.06 * std::sin (0.9 * t) + 0.03 * std::sin (2.1 * t + 1.3) + (speed / 27.0) * 0.012 * std::sin (4.1 * t)
           + froth * 0.05 * std::sin (3.3 * t);
    const double pitchTarget = -(0.038 * std::max (speed - 13.5, 0.0) + 0.028 * std::min (speed, 13.5)) / 13.5
                               + 0.004 * std::sin (0.71 * t + 0.4);
    const double rollTarget = -0.17 * yawRate + 0.006 * std::sin (0.53 * t) + 0.003 * std::sin (1.7 * t + 0.8);

    rotorPhase += dt * (0.95 - 0.2 * (1.0 - smooth (std::clamp (speed / 3.0, 0.0, 1.0))));
    heading += yawRate * dt;
    x += std::sin (heading) * speed * dt;
    z += -std::cos (heading) * speed * dt;

    if (dt == 0.0)
    {
        pitch = pitchTarget;
        roll = rollTarget;
    }
    else
    {
        pitch += ease (dt, 0.6) * (pitchTarget - pitch);
        roll += ease (dt, 0.6) * (rollTarget - roll);
    }

    if (speed > 0.4)
        spawnSeaObjects();
    cull();

    const double under = frothUnderNose();
    froth = dt == 0.0 ? under : froth + ease (dt, under > froth ? 0.2 : 1.1) * (under - froth);

    double a = std::min (speed / 12.0, 1.0);
    // Steady first gear, 2.4 / 12 = 0.2, falls under this and keeps down at 1; from 12 m/s down is
    // 0.25.
    if (a <= 0.2)
        a = 0.0;
    down = 0.25 + 0.75 * (1.0 - smooth (a));
    white = std::clamp (speed / 4.0, 0.2, 1.0) * froth;

    if (dt > 0.0)
        glass.step (t, dt, speed, boost, down, froth);
}

// One line an object, buoys first: name, place, offset from the craft, distance. An object exactly
// at radius is still listed.
std::string TitanWorld::report (double radius) const
{
    static const char* const buoyNames[] = { "buoy-red", "buoy-green", "buoy-amber" };
    std::string text;
    const auto line = [&] (const char* name, double px, double pz) {
        const double dx = px - x, dz = pz - z, d = std::hypot (dx, dz);
        if (d > radius)
            return;
        text += std::string (name) + " " + std::to_string (px) + " " + std::to_string (pz) + " " + std::to_string (dx)
                + " " + std::to_string (dz) + " " + std::to_string (d) + "\n";
    };
    for (const auto& b : buoys)
        line (buoyNames[std::clamp (b.kind, 0, 2)], b.x, b.z);
    for (const auto& f : fields)
        line ("field", f.x, f.z);
    return text;
}
} // namespace tonewell::copperwren
