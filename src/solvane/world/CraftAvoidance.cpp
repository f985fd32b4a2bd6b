/*
 * Steers traffic craft clear of the ship by predicting both paths and adding an escape motion to
 * each member's course. avoid() runs once per member and step: it finds the closest approach along
 * shipPath, starts or continues a manoeuvre, moves the escape velocity toward an aim, ends the
 * manoeuvre after a clear spell, sets the attitude, and finally shifts the member at once if
 * contact is near. Positions, displacements and velocities are in km and km/s, while clearances,
 * reaches and the aim are in metres and m/s, hence the factors of 1000.
 */
#include "solvane/world/CraftAvoidance.h"

#include "solvane/world/Hash.h"
#include "solvane/world/PortableMath.h"

#include <algorithm>
#include <cmath>

namespace tonewell::solvane
{
// One row per craft kind, indexed by craft.kind. The values fill CraftAvoidParams in member order,
// so reordering its members would silently shift them. A jetResponse of 0 turns the jet branches
// off, and a largestTurn of 0 leaves the yaw alone.
const std::array<CraftAvoidParams, craftKindCount> craftAvoidParams { {
    { 70, 30, 6, 2, 0.8, 15, -1, 0.25, 0.02, 0 },
    { 50, 16, 10, 3, 1.5, 15, 1, 0.12, 0.03, 0 },
    { 60, 25, 6, 2, 1, 15, -1, 0.25, 0.025, 0 },
    { 50, 16, 8, 3, 1.2, 15, -1, 0.35, 0.04, 0 },
    { 32, 12, 4, 3, 2, 20, 1, 0, 0, 20 },
} };

namespace
{
constexpr double pi = 3.141592653589793;

// How far v lies outside lo..hi, and 0 within it: 12 against -5..5 gives 7.
double excess (double v, double lo, double hi)
{
    return v < lo ? lo - v : (v > hi ? v - hi : 0.0);
}

// Metres from a world point (km, displaced) to the hull box.
double hullDistance (const double p[3], const double displacement[3], const ShipSample& ship)
{
    const double dx = (p[0] + displacement[0] - ship.x) * 1000.0;
    const double dy = (p[1] + displacement[1] - ship.y) * 1000.0;
    const double dz = (p[2] + displacement[2] - ship.z) * 1000.0;
    // Rotates the offset into the ship's frame. At heading 0 forward is +z and side is +x.
    const double forward = dx * ship.sinH + dz * ship.cosH;
    const double side = dx * ship.cosH - dz * ship.sinH;
    // A point inside the box gives 0 on all three axes, so depth of penetration is not measured.
    const double ef = excess (forward, hullBack, hullFront), eu = excess (dy, hullLow, hullHigh), es = excess (side, -hullSide, hullSide);
    return std::sqrt (ef * ef + eu * eu + es * es);
}

// Golden section search for the point of the segment nearest the hull. Distance to a box is convex
// along a line, so narrowing the bracket cannot lose the minimum; 22 rounds shrink it to about
// 1/40000 of the segment.
double capsuleDistance (const WorldShape& s, const double displacement[3], const ShipSample& ship)
{
    const auto at = [&] (double u) {
        const double p[3] = { s.a[0] + u * (s.b[0] - s.a[0]), s.a[1] + u * (s.b[1] - s.a[1]), s.a[2] + u * (s.b[2] - s.a[2]) };
        return hullDistance (p, displacement, ship);
    };
    double lo = 0.0, hi = 1.0;
    double x1 = lo + 0.3819660113 * (hi - lo), x2 = lo + 0.6180339887 * (hi - lo);
    double f1 = at (x1), f2 = at (x2);
    for (int i = 0; i < 22; ++i)
    {
        // The minimum lies in lo..x2. The golden ratio puts the old x1 exactly where the new x2
        // belongs, so each round costs one new distance.
        if (f1 < f2)
        {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = lo + 0.3819660113 * (hi - lo);
            f1 = at (x1);
        }
        else
        {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + 0.6180339887 * (hi - lo);
            f2 = at (x2);
        }
    }
    // The search probes only inside the bracket, so the two ends are measured separately.
    return std::min ({ f1, f2, at (0.0), at (1.0) });
}

// Brings an angle into -pi..pi, with pi itself becoming -pi: 3.5 becomes about -2.78.
double wrapAngle (double a)
{
    return a - 2.0 * pi * std::floor (a / (2.0 * pi) + 0.5);
}

// Metres along the same side axis as in hullDistance; startManoeuvre's direction uses the same
// sign, so a positive result means escaping toward positive side.
double sideOf (const double rel[3], const ShipSample& ship)
{
    return (rel[0] * ship.cosH - rel[2] * ship.sinH) * 1000.0;
}
} // namespace

// The smallest gap in metres between any shape and the hull. It goes negative when a shape's
// radius overlaps the box, and stays at 1e9 for an empty list, which reads as clear.
double craftClearance (const std::vector<WorldShape>& shapes, const double displacement[3], const ShipSample& ship)
{
    double best = 1e9;
    for (const auto& s : shapes)
    {
        const double d = s.capsule ? capsuleDistance (s, displacement, ship) : hullDistance (s.a, displacement, ship);
        best = std::min (best, d - s.radius);
    }
    return best;
}

ClosestApproach craftClosestApproach (const std::vector<WorldShape>& shapes, const std::vector<ShipSample>& shipPath,
                                      std::size_t samples, double reach, const double origin[3], const double velocity[3],
                                      double margin)
{
    ClosestApproach best;
    const std::size_t n = std::min (samples, shipPath.size());
    for (std::size_t i = 0; i < n; ++i)
    {
        const ShipSample& ship = shipPath[i];
        const double t = 0.25 * (double) i;
        const double displacement[3] = { velocity[0] * t, velocity[1] * t, velocity[2] * t };
        // The hull's centre: 22.5 m behind and 9 m above the cabin.
        const double cx = ship.x - 0.0225 * ship.sinH, cy = ship.y + 0.009, cz = ship.z - 0.0225 * ship.cosH;
        // A lower bound on the gap from two bounding spheres: centre distance less both radii. It
        // needs reach to cover every shape as measured from origin.
        const double bound = std::sqrt ((origin[0] + displacement[0] - cx) * (origin[0] + displacement[0] - cx)
                                        + (origin[1] + displacement[1] - cy) * (origin[1] + displacement[1] - cy)
                                        + (origin[2] + displacement[2] - cz) * (origin[2] + displacement[2] - cz))
                                 * 1000.0
                             - reach - hullHalfDiagonal;
        // Skips the costly exact test when this sample cannot beat the best or come within margin.
        // A gap at or under margin is therefore still found exactly; beyond it the result only
        // means "farther than margin".
        if (bound > std::min (best.clearance, margin))
            continue;
        const double c = craftClearance (shapes, displacement, ship);
        if (c < best.clearance)
            best = { i, c };
    }
    return best;
}

// The vertical shift in km, up for sense 1 and down for -1, that first gives the wanted gap. It
// scans in 4 m steps instead of bisecting the whole range, because clear and blocked offsets can
// alternate between shapes.
double craftEscape (const std::vector<WorldShape>& shapes, const double displacement[3], const ShipSample& ship,
                    double sense, double wanted)
{
    const auto clearAt = [&] (double offset) {
        const double d[3] = { displacement[0], displacement[1] + sense * offset, displacement[2] };
        return craftClearance (shapes, d, ship) >= wanted;
    };
    if (clearAt (0.0))
        return 0.0;
    for (int i = 1; i <= 200; ++i)
    {
        const double offset = 0.004 * i;
        if (! clearAt (offset))
            continue;
        // The last step was blocked and this one is clear, so eight halvings narrow 4 m to about
        // 1.6 cm. hi is a tested clear offset throughout.
        double lo = offset - 0.004, hi = offset;
        for (int k = 0; k < 8; ++k)
        {
            const double mid = 0.5 * (lo + hi);
            (clearAt (mid) ? hi : lo) = mid;
        }
        return hi;
    }
    // Nothing within 800 m was clear; the scan's limit is returned, not a tested offset.
    return 0.8;
}

// The shift needed for a 12 m gap now and at each quarter second up to 1 s. The path must not be
// empty for avoid(), which reads the first entry.
std::vector<double> craftEscapeProfile (const std::vector<WorldShape>& shapes, const double velocity[3],
                                        const std::vector<ShipSample>& shipPath, double sense)
{
    std::vector<double> needs;
    const std::size_t n = std::min<std::size_t> (5, shipPath.size());
    for (std::size_t i = 0; i < n; ++i)
    {
        const double t = 0.25 * (double) i;
        const double d[3] = { velocity[0] * t, velocity[1] * t, velocity[2] * t };
        needs.push_back (craftEscape (shapes, d, shipPath[i], sense, 12.0));
    }
    return needs;
}

void CraftTraffic::avoid (Craft& craft, std::size_t memberIndex, double dt, const std::vector<ShipSample>& shipPath)
{
    if (dt <= 0.0 || shipPath.empty() || memberIndex >= craft.members.size() || craft.kind >= (unsigned) craftKindCount)
        return;
    Member& m = craft.members[memberIndex];
    const CraftAvoidParams& p = craftAvoidParams[craft.kind];
    const CraftSlot& slot = slots[craft.kind];
    const bool jetting = p.jetResponse > 0.0;
    const double sh = math::sin (ship.heading), ch = math::cos (ship.heading);

    // The member's motion, km/s: its course and its escape.
    const auto velocityOf = [&] (double out[3]) {
        out[0] = math::sin (craft.heading) * craft.speed + m.escapeVelocity[0];
        out[1] = m.escapeVelocity[1];
        out[2] = math::cos (craft.heading) * craft.speed + m.escapeVelocity[2];
    };
    const auto startManoeuvre = [&] (double side, double sense) {
        // A horizontal unit vector across the ship's present heading. This sets the intent alone;
        // the velocity follows in step 3.
        m.escapeDirection[0] = side * ch;
        m.escapeDirection[1] = 0.0;
        m.escapeDirection[2] = -side * sh;
        m.verticalSense = sense;
        m.avoiding = true;
        m.clearTimer = 0.0;
    };

    // 1. Look ahead.
    MemberPose pose = memberPose (craft, m, clock);
    auto shapes = memberShapes (slots, craft.kind, pose, clock);
    double velocity[3];
    velocityOf (velocity);
    // Four samples a second plus the one at time 0: a lookAhead of 15 s gives 61. The margin
    // passed below is the largest clearance the later steps compare against.
    const auto lookSamples = (std::size_t) std::floor (p.lookAhead * 4.0 + 0.5) + 1;
    const double reach = slot.reach * pose.scale + 10.0;
    const ClosestApproach closest = craftClosestApproach (shapes, shipPath, lookSamples, reach, pose.position, velocity,
                                                          1.5 * p.clearance);
    m.closestClearance = closest.clearance;
    const bool isShort = closest.clearance < p.clearance;
    const double closestTime = 0.25 * (double) closest.index;
    const ShipSample& atClosest = shipPath[std::min (closest.index, shipPath.size() - 1)];
    const double closestShift[3] = { velocity[0] * closestTime, velocity[1] * closestTime, velocity[2] * closestTime };

    // 2. Start a manoeuvre.
    if (isShort && ! m.avoiding)
    {
        // Where the member will be relative to the ship at the closest sample, not where it is
        // now.
        const double rel[3] = { pose.position[0] + closestShift[0] - atClosest.x, pose.position[1] + closestShift[1] - atClosest.y,
                                pose.position[2] + closestShift[2] - atClosest.z };
        const double sideways = sideOf (rel, atClosest);
        double side;
        // More than 4 m off the centre line the member keeps to its own side. Nearer than that the
        // ship's turn decides, and failing that a hash, which gives the same choice every step for
        // the same member and spawn count.
        if (std::fabs (sideways) > 4.0)
            side = sideways > 0.0 ? 1.0 : -1.0;
        else if (ship.targetTurnRate > 0.01)
            side = -1.0; // away from the ship's turn
        else if (ship.targetTurnRate < -0.01)
            side = 1.0;
        else
            side = hash01 ((double) memberIndex + (double) spawned[craft.kind] * 131.0) < 0.5 ? -1.0 : 1.0;
        // Measured from the hull's centre, 9 m above the cabin: a member 20 m above the cabin is
        // 11 m high and climbs. Within 5 m the kind's preferred sense decides.
        const double height = rel[1] * 1000.0 - 9.0;
        double sense = std::fabs (height) > 5.0 ? (height > 0.0 ? 1.0 : -1.0) : p.preferredSense;
        startManoeuvre (side, sense);
        // A manoeuvre that ended less than 20 s ago is resumed in its old direction, so repeated
        // encounters do not swing the craft from side to side.
        if (m.hasRemembered && clock - m.rememberedEnd < 20.0)
        {
            m.escapeDirection[0] = m.remembered[0];
            m.escapeDirection[2] = m.remembered[2];
            m.verticalSense = m.remembered[3];
        }
        if (jetting && m.jetImpulse < 0.3)
            m.jetImpulse = 1.0;
    }

    // 3. Velocity toward its aim (m/s), within the escape acceleration.
    const double urgencyGoal = isShort ? std::min (1.0, (p.clearance - closest.clearance) / p.clearance + 0.4) : 0.4;
    // With a clearance of 60 and a closest gap of 45 the goal is 15 / 60 + 0.4 = 0.65, reaching 1
    // at a gap of 24.
    m.urgency += (urgencyGoal - m.urgency) * follow;
    double aim[3] = { 0.0, 0.0, 0.0 };
    if (m.avoiding)
    {
        const double s = m.verticalSense;
        // Present escape speed along the chosen sense in m/s; negative while still moving the
        // other way.
        const double present = s * m.escapeVelocity[1] * 1000.0;
        double vertical;
        if (isShort)
        {
            const double need = craftEscape (shapes, closestShift, atClosest, s, p.clearance) * 1000.0;
            // closestShift already includes the present velocity, so need is what is still lacking
            // and its speed is added to present. For 30 m in 3 s that is 12.5 m/s more. The 0.75 s
            // floor avoids dividing by zero when the closest moment is now.
            vertical = std::max (p.leastVerticalSpeed, 1.25 * need / std::max (0.75, closestTime) + present);
        }
        else
            vertical = std::max (0.4 * p.leastVerticalSpeed, present);
        aim[1] = std::clamp (s * vertical, -p.verticalLimit, p.verticalLimit);
        double sideways = m.urgency * p.sideSpeed;
        if (jetting && m.jet > 0.02)
        {
            // Added after the clamp, so the jet can push past verticalLimit.
            aim[1] += s * 0.4 * p.jetResponse * m.jet;
            sideways += p.jetResponse * m.jet;
        }
        aim[0] = m.escapeDirection[0] * sideways;
        aim[2] = m.escapeDirection[2] * sideways;
    }
    double accel = p.acceleration * (isShort && closestTime < 6.0 ? 4.0 : 1.0);
    if (jetting)
        accel = std::max (accel, 30.0 * m.jet);
    const double change[3] = { aim[0] - m.escapeVelocity[0] * 1000.0, aim[1] - m.escapeVelocity[1] * 1000.0,
                               aim[2] - m.escapeVelocity[2] * 1000.0 };
    const double changeLength = std::sqrt (change[0] * change[0] + change[1] * change[1] + change[2] * change[2]);
    const double allowed = accel * dt;
    // Scales the whole change, so its direction holds: 10 m/s wanted with 1 m/s allowed gives a
    // tenth on each axis.
    const double share = changeLength > allowed && changeLength > 0.0 ? allowed / changeLength : 1.0;
    for (int i = 0; i < 3; ++i)
    {
        m.escapeVelocity[i] += change[i] * share / 1000.0;
        m.displacement[i] += m.escapeVelocity[i] * dt;
    }

    // 4. End once clear for a while.
    m.clearTimer = closest.clearance >= 1.5 * p.clearance ? m.clearTimer + dt : 0.0;
    // Starting needs a gap below the clearance, ending needs 1.5 times it for over 2.5 s, and a
    // single dip restarts the timer. That spread keeps a manoeuvre from flickering on and off.
    if (m.avoiding && m.clearTimer > 2.5 && m.jet <= 0.05)
    {
        m.avoiding = false;
        m.remembered[0] = m.escapeDirection[0];
        m.remembered[1] = 0.0;
        m.remembered[2] = m.escapeDirection[2];
        m.remembered[3] = m.verticalSense;
        m.rememberedEnd = clock;
        m.hasRemembered = true;
    }

    // 5. Attitude.
    const double settle = math::exp (-dt / 0.8);
    if (jetting)
    {
        // The jet chases its impulse within about 0.15 s while the impulse fades over 1.1 s,
        // giving a quick rise and slow decay. The exponentials make the result largely independent
        // of the step length.
        m.jet = m.jetImpulse + (m.jet - m.jetImpulse) * math::exp (-dt / 0.15);
        m.jetImpulse *= math::exp (-dt / 1.1);
        const double tip = 0.3 * std::min (1.0, 1.4 * m.jet);
        m.tilt[0] = m.escapeDirection[0] * tip + (m.tilt[0] - m.escapeDirection[0] * tip) * settle;
        m.tilt[1] = m.escapeDirection[2] * tip + (m.tilt[1] - m.escapeDirection[2] * tip) * settle;
    }
    else
    {
        const double bankGoal = std::clamp (-1.5 * m.yawRate, -0.1, 0.1);
        const double horizontal = math::hypot (m.escapeVelocity[0], m.escapeVelocity[2]);
        // Half the climb slope, limited to 0.1: climbing 5 m/s at 50 m/s gives 0.05. The 5 m/s
        // floor keeps a hovering craft from dividing by nearly zero.
        const double pitchGoal = std::clamp (m.escapeVelocity[1] * 0.5 / std::max (0.005, horizontal + craft.speed), -0.1, 0.1);
        m.bankTerm = bankGoal + (m.bankTerm - bankGoal) * settle;
        m.pitchTerm = pitchGoal + (m.pitchTerm - pitchGoal) * settle;
    }
    if (p.largestTurn > 0.0)
    {
        const double tx = math::sin (craft.heading) * craft.speed + m.escapeVelocity[0];
        const double tz = math::cos (craft.heading) * craft.speed + m.escapeVelocity[2];
        double wanted = m.yaw;
        // Below 0.1 m/s the motion has no useful direction, so the yaw holds. Wrapping the
        // difference makes the craft turn the short way round.
        if (math::hypot (tx, tz) > 1e-4)
            wanted = craft.heading + std::clamp (wrapAngle (math::atan2 (tx, tz) - craft.heading), -p.largestTurn, p.largestTurn);
        const double rateGoal = std::clamp (0.5 * wrapAngle (wanted - m.yaw), -p.turnRateLimit, p.turnRateLimit);
        m.yawRate += (rateGoal - m.yawRate) * follow;
        m.yaw += m.yawRate * dt;
    }

    // 6. Emergency: about to touch within the next second or so, move at once.
    pose = memberPose (craft, m, clock);
    // Steps 3 and 5 changed the displacement and attitude, so the shapes from the look ahead are
    // out of date.
    shapes = memberShapes (slots, craft.kind, pose, clock);
    velocityOf (velocity);
    const std::size_t near = std::min<std::size_t> (5, shipPath.size());
    const ClosestApproach soon = craftClosestApproach (shapes, shipPath, near, reach, pose.position, velocity, 70.0);
    if (soon.clearance >= 12.0)
        return;
    const auto up = craftEscapeProfile (shapes, velocity, shipPath, 1.0);
    const auto down = craftEscapeProfile (shapes, velocity, shipPath, -1.0);
    if (! m.avoiding)
    {
        // Compares the worst need over the next second, not just the present one; a tie goes up. A
        // manoeuvre already under way keeps its sense even if the other way is shorter.
        const double needUp = *std::max_element (up.begin(), up.end());
        const double needDown = *std::max_element (down.begin(), down.end());
        const double rel[3] = { pose.position[0] - shipPath[0].x, pose.position[1] - shipPath[0].y, pose.position[2] - shipPath[0].z };
        const double sideways = sideOf (rel, shipPath[0]);
        startManoeuvre (std::fabs (sideways) > 4.0 && sideways < 0.0 ? -1.0 : 1.0, needUp <= needDown ? 1.0 : -1.0);
    }
    const double s = m.verticalSense;
    const auto& need = s > 0.0 ? up : down;
    // Moves the member outright, bypassing the acceleration limit, by the shift that restores the
    // 12 m gap at this moment.
    m.displacement[1] += s * need[0];
    double growth = 0.0;
    for (size_t i = 1; i < need.size(); ++i)
        growth = std::max (growth, (need[i] - need[i - 1]) / 0.25);
    // growth is the fastest rise in need: from 2 m to 5 m in a quarter second is 12 m/s.
    // Multiplying by s twice lets one max serve both directions, and the result is at least
    // verticalLimit along the sense.
    m.escapeVelocity[1] = s * std::max (s * m.escapeVelocity[1] + growth, p.verticalLimit / 1000.0);
}
} // namespace tonewell::solvane
