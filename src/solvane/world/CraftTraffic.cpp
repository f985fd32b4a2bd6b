/*
 * Runs at most one craft (or flock) of each kind past the ship: it waits, starts, flies a straight
 * line, keeps off the hull and fades away. Each step advances the clock, then either tries a start
 * for a kind whose time has come or carries its live craft on. Poses are not stored but worked out
 * from the clock, the craft's start and each member's displacement, and the hard shapes are placed
 * from the pose. The choices for a start come from hashes of the kind and its spawn count, so they
 * do not depend on the frame rate.
 */
#include "solvane/world/CraftTraffic.h"

#include "solvane/world/CraftAvoidance.h"
#include "solvane/world/Hash.h"
#include "solvane/world/PortableMath.h"

#include <algorithm>
#include <cmath>

namespace tonewell::solvane
{
namespace
{
constexpr double pi = 3.141592653589793;

double lerp (double a, double b, double t)
{
    return a + (b - a) * t;
}

double asinPortable (double x)
{
    // asin x = atan2 (x, sqrt (1 - x^2)); the max keeps rounding near |x| = 1 from giving the root
    // of a negative number.
    return math::atan2 (x, std::sqrt (std::max (0.0, 1.0 - x * x)));
}

// The predicted path at time t (clamped into it), linearly between its samples.
struct PathPoint
{
    double x, z, heading;
};

class PathReader
{
public:
    // Samples lie flat in fours: time, x, z, heading. The reader keeps a reference, so the vector
    // must outlive it. The spacing of the first two samples is taken for the whole path.
    explicit PathReader (const std::vector<double>& samples) : s (samples)
    {
        count = s.size() / 4;
        spacing = count >= 2 && s[4] - s[0] > 0.0 ? s[4] - s[0] : 0.5;
    }

    double lastTime() const { return count > 0 ? s[(count - 1) * 4] : 0.0; }
    bool empty() const { return count == 0; }

    PathPoint at (double t) const
    {
        // Needs at least one sample, since count - 1 would wrap around; trySpawn tests empty()
        // first. Time 0 is the first sample. With a spacing of 0.5, t = 1.2 gives position 2.4:
        // 0.6 of sample 2 and 0.4 of sample 3. Headings are blended as plain numbers, so
        // neighbours must not differ by a whole turn.
        const double position = std::clamp (t / spacing, 0.0, (double) (count - 1));
        const auto i = (size_t) std::floor (position);
        const size_t j = std::min (i + 1, count - 1);
        const double f = position - (double) i;
        const auto get = [&] (size_t k, size_t field) { return s[k * 4 + field]; };
        return { lerp (get (i, 1), get (j, 1), f), lerp (get (i, 2), get (j, 2), f), lerp (get (i, 3), get (j, 3), f) };
    }

private:
    const std::vector<double>& s;
    size_t count = 0;
    double spacing = 0.5;
};
} // namespace

// Indexed by kind, so the rows must keep the order of the kind names. Distances are in km and
// speeds in km/s.
const std::array<CraftKindParams, craftKindCount> craftKindParams { {
    // gap, first, cruise, lateral, large chance and factor, height, sea, meeting, least start, flock, modes, length
    { 420, 600, 330, 0.014, 1.1, 2.4, 0.35, 1.8, -0.16, 0.05, false, 0, 150, 260, 7, false, 0, 0, { 0.6, 0.4, 0 }, 0.3 },
    { 300, 420, 50, 0.024, 0.22, 0.55, 0.25, 2.5, -0.04, 0.14, false, 0, 70, 110, 3.5, false, 0, 0, { 0.3, 0.35, 0.35 }, 0.23 },
    { 360, 520, 430, 0.011, 0.5, 1.1, 0.3, 2, 0, 0, true, 0.9, 90, 150, 4, false, 0, 0, { 0.5, 0.5, 0 }, 0.11 },
    { 300, 440, 190, 0.015, 0.17, 0.42, 0.3, 2.5, -0.1, -0.045, false, 0, 70, 110, 3.5, false, 0, 0, { 0.3, 0.35, 0.35 }, 0.06 },
    { 260, 380, 0, 0.0025, 0.14, 0.38, 0.2, 2, -0.05, 0.07, false, 0, 60, 95, 2.5, true, 4, 6, { 1, 0, 0 }, 0.04 },
} };

CraftTraffic::CraftTraffic()
{
    for (int k = 0; k < craftKindCount; ++k)
        nextSpawn[(size_t) k] = craftKindParams[(size_t) k].firstAppearance;
}

// Replaces all that the slot held. The reach is the largest distance of a shape's end from the
// origin plus its radius: capsule ends 3 m and 10 m out with a radius of 2 m give 12 m.
void CraftTraffic::adopt (unsigned kind, CraftDescription&& description)
{
    if (kind >= (unsigned) craftKindCount)
        return;
    CraftSlot& slot = slots[kind];
    slot.spins = std::move (description.spins);
    slot.hards = std::move (description.hards);
    slot.channelA = description.channelA;
    slot.channelB = description.channelB;
    const auto length = [] (const double v[3]) {
        return std::isnan (v[0]) || std::isnan (v[1]) || std::isnan (v[2]) ? std::nan ("") : math::hypot (v[0], v[1], v[2]);
    };
    double reach = 0.0;
    bool unknown = false;
    for (const auto& h : slot.hards)
    {
        const double ends[2] = { length (h.a) + h.radius, h.capsule ? length (h.b) + h.radius : 0.0 };
        for (const double e : ends)
        {
            // std::max (reach, NaN) returns reach and would hide the NaN, so it is remembered
            // apart.
            unknown = unknown || std::isnan (e);
            reach = std::max (reach, e);
        }
    }
    slot.reach = unknown ? std::nan ("") : reach;
    slot.loaded = true;
}

// Each property adds its own number to the seed, so a member's draws differ from one another. The
// steps of 100 keep them apart for flocks of up to 100 members; changing one gives other flocks
// for the same seed.
std::vector<CraftTraffic::Member> craftMembers (const CraftKindParams& kind, double seed, double heading)
{
    std::vector<CraftTraffic::Member> members;
    const auto fresh = [heading] {
        CraftTraffic::Member m;
        m.yaw = heading;
        m.closestClearance = 1e9;
        return m;
    };
    if (! kind.flock)
    {
        auto m = fresh();
        m.phase = hash01 (seed + 279);
        members.push_back (m);
        return members;
    }
    // Rounds to the nearest whole number: between 4 and 6 a draw of 0.3 gives 4.6, hence 5
    // members.
    const int count = (int) std::floor (lerp (kind.flockMin, kind.flockMax, hash01 (seed + 248)) + 0.5);
    for (int i = 0; i < count; ++i)
    {
        auto m = fresh();
        m.offset[0] = (hash01 (seed + 100 + i) - 0.5) * 0.24;
        m.offset[1] = (hash01 (seed + 200 + i) - 0.5) * 0.11;
        m.offset[2] = (hash01 (seed + 300 + i) - 0.5) * 0.24;
        m.scale = 0.55 + 0.7 * hash01 (seed + 400 + i);
        m.phase = hash01 (seed + 500 + i);
        m.yawOffset = 6.283 * hash01 (seed + 600 + i);
        members.push_back (m);
    }
    return members;
}

// Changes nothing in the craft, so it may be asked for any t. For a later time it carries the line
// on but keeps the member's present displacement, bank and tilt.
MemberPose memberPose (const CraftTraffic::Craft& craft, const CraftTraffic::Member& member, double t)
{
    MemberPose pose;
    const double travelled = craft.speed * (t - craft.spawnTime);
    pose.position[0] = craft.start[0] + math::sin (craft.heading) * travelled + member.offset[0] + member.displacement[0];
    pose.position[1] = craft.start[1] + member.offset[1] + member.displacement[1]
                       + 0.0025 * math::sin (6.283 * member.phase + 0.31 * t);
    pose.position[2] = craft.start[2] + math::cos (craft.heading) * travelled + member.offset[2] + member.displacement[2];

    const bool jellyfish = craft.kind == 4;
    // Jellyfish turn slowly on their own and ignore yaw, bankTerm and pitchTerm; they lean through
    // tilt instead.
    const double yaw = jellyfish ? 0.05 * t + member.yawOffset : member.yaw;
    const double bank = 0.012 * math::sin (4.0 * member.phase + 0.23 * t) + (jellyfish ? 0.0 : member.bankTerm);
    const double pitchAngle = 0.008 * math::sin (2.0 * member.phase + 0.17 * t) + (jellyfish ? 0.0 : member.pitchTerm);
    const double sy = math::sin (yaw), cy = math::cos (yaw), sb = math::sin (bank), cb = math::cos (bank);
    const double sp = math::sin (pitchAngle), cp = math::cos (pitchAngle);
    // The mesh's frame: -y forward, +z up.
    double r[9] = { -cy * cb, -(sy * cp + cy * sb * sp), cy * sb * cp - sy * sp,
                    sb, -cb * sp, cb * cp,
                    sy * cb, sy * sb * sp - cy * cp, -(sy * sb * cp + cy * sp) };
    // Below 1e-5 rad the tip is too small to see, and at 0 the axis would come from a division by
    // zero. A tilt of (0.1, 0) gives the axis (0, 0, -1) and turns straight up into (sin 0.1, cos
    // 0.1, 0), a lean toward +x.
    const double angle = math::hypot (member.tilt[0], member.tilt[1]);
    if (jellyfish && angle >= 1e-5)
    {
        // The bell tips in the world's frame, about the horizontal axis (t1, 0, -t0).
        const double kx = member.tilt[1] / angle, kz = -member.tilt[0] / angle;
        const double s = math::sin (angle), c1 = 1.0 - math::cos (angle);
        const double tip[9] = { 1.0 - c1 * kz * kz, -s * kz, c1 * kx * kz,
                                s * kz, 1.0 - c1 * (kx * kx + kz * kz), -s * kx,
                                c1 * kx * kz, s * kx, 1.0 - c1 * kx * kx };
        // The tip multiplies from the left, so it acts after the craft's own turning. The product
        // needs its own array because each new row reads all three old ones.
        double tipped[9];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                tipped[i * 3 + j] = tip[i * 3] * r[j] + tip[i * 3 + 1] * r[3 + j] + tip[i * 3 + 2] * r[6 + j];
        std::copy (tipped, tipped + 9, r);
    }
    // Stored row by row, mesh to world, which memberShapes relies on. Level and with yaw 0, the
    // mesh's (0, -1, 0) becomes the world's (0, 0, 1) and its (0, 0, 1) becomes (0, 1, 0).
    std::copy (r, r + 9, pose.rotation);
    pose.scale = member.scale;
    pose.phase = member.phase;
    pose.jet = std::min (1.0, 1.4 * member.jet);
    return pose;
}

// pose should be taken at the same t, or the sway will not fit the position. An unknown kind gives
// no shapes.
std::vector<WorldShape> memberShapes (const std::array<CraftSlot, craftKindCount>& slots, unsigned kind,
                                      const MemberPose& pose, double t)
{
    std::vector<WorldShape> shapes;
    if (kind >= (unsigned) craftKindCount)
        return shapes;
    const CraftSlot& slot = slots[kind];
    const auto& sway = slot.channelA[3];
    const double amp = sway[0], period = sway[1], wave = sway[2];
    // Local metres to world km, with the member's scale. The radius below stays in metres: at
    // scale 2 a point 100 m out lands 0.2 km away, and a radius of 5 m becomes 10 m.
    const double k = pose.scale * 0.001;
    const auto place = [&] (const double local[3], double out[3]) {
        for (int i = 0; i < 3; ++i)
            out[i] = pose.position[i]
                     + (pose.rotation[i * 3] * local[0] + pose.rotation[i * 3 + 1] * local[1] + pose.rotation[i * 3 + 2] * local[2]) * k;
    };
    for (const auto& hard : slot.hards)
    {
        double a[3] = { hard.a[0], hard.a[1], hard.a[2] };
        double b[3] = { hard.b[0], hard.b[1], hard.b[2] };
        // Shapes on other channels stay still. Both ends shift alike, so a capsule keeps its
        // length and direction: amp 6 and share 0.5 sway it up to 3 m along x and 1 m along z.
        if (hard.movesChannel == 3)
        {
            // The same sway as the craft's vertex shader gives channel 3.
            const double share = hard.movesShare;
            const double e = 6.2831853 * (t / period - wave * share + pose.phase);
            const double dx = amp * share * math::sin (e), dz = amp / 3.0 * share * math::sin (1.3 * e + 1.0);
            a[0] += dx;
            a[2] += dz;
            b[0] += dx;
            b[2] += dz;
        }
        WorldShape shape;
        place (a, shape.a);
        place (b, shape.b);
        shape.capsule = hard.capsule;
        shape.radius = hard.radius * pose.scale;
        shapes.push_back (shape);
    }
    return shapes;
}

void CraftTraffic::step (const ShipNow& now, double dt)
{
    ship = now;
    clock += dt;
    // A full fade takes 4 s in either direction.
    fadeStep = 0.25 * dt;
    follow = std::min (1.0, 2.0 * dt);
    // Shared by the kinds within one step: the first that needs it fills it, the others reuse it.
    std::vector<ShipSample> shipPath;
    for (int k = 0; k < craftKindCount; ++k)
    {
        if (! crafts[(size_t) k].live)
        {
            if (clock >= nextSpawn[(size_t) k])
            {
                // The path is asked for only when a start is due. Without a predictor it is empty,
                // and trySpawn puts the start off.
                const auto path = ship.predict ? ship.predict() : std::vector<double> {};
                trySpawn (k, path);
            }
        }
        else
            stepLive (k, dt, shipPath);
    }
}

// The count goes up at once and is put back when the start fails. A retry therefore makes the same
// draws again and differs only in the clock, the ship's state and the path.
void CraftTraffic::trySpawn (int k, const std::vector<double>& path)
{
    const CraftKindParams& p = craftKindParams[(size_t) k];
    const std::int32_t n = spawned[(size_t) k];
    spawned[(size_t) k] = n + 1;
    const double w = (double) n * 104729.0 + (double) (k + 1) * 7919.0;
    const auto r = [w] (int j) { return hash01 (w + j); };

    const double size = r (31) < p.largeChance ? p.largeFactor : 1.0;
    double lateral = lerp (p.lateralMin, p.lateralMax, r (93)) * size;
    if (r (62) < 0.5)
        lateral = -lateral;
    // Unless the ship is at least 8 m/s faster than the craft, the craft comes toward it, since
    // overtaking would be slow or impossible.
    const bool oncoming = r (124) < 0.55 || ship.speed < p.cruiseSpeed + 0.008;
    const double side = lateral < 0.0 ? -1.0 : 1.0;
    // The slant that brings the start sideways by half the lateral distance: lateral 1.4 km, 0.014
    // km/s and 200 s give asin (0.7 / 2.8), about 0.253 rad.
    const auto crossing = [&] (double meet) {
        return asinPortable (std::min (1.0, std::fabs (lateral) * 0.5 / std::max (0.001, p.cruiseSpeed * meet)));
    };
    const double pick = r (310);
    // Mode 1 runs roughly along the route, 2 comes toward the ship 0.5 to 0.8 rad aslant, 3
    // crosses at a right angle. With chances 0.3 and 0.35, a pick of 0.5 gives mode 2 and 0.7
    // gives mode 3.
    const int mode = pick < p.modeChance[0] ? 1 : (pick < p.modeChance[0] + p.modeChance[1] ? 2 : 3);

    const PathReader reader (path);
    const double planned = lerp (p.meetMin, p.meetMax, r (155));
    const double earliest = 0.6 * p.meetMin;
    // The bend test reads 10 s past the meeting; the 12 s keep that inside the path, where
    // clamping would hide a bend.
    const double latest = std::min (1.5 * p.meetMax, reader.lastTime() - 12.0);

    bool found = false;
    Craft craft;
    for (int c = 0; c < 80 && ! reader.empty() && ! found; ++c)
    {
        // Tries the planned time, then 5 s earlier, 5 s later, 10 s earlier and so on. The first
        // that passes wins, so the meeting stays near the plan. The halving relies on integer
        // division.
        double meet = planned + 5.0 * ((c + 1) / 2) * (c % 2 == 1 ? -1.0 : 1.0);
        if (meet < earliest || meet > latest)
            continue;
        if (std::fabs (reader.at (meet + 10.0).heading - reader.at (meet - 20.0).heading) > 0.35)
            continue; // the route bends there
        const PathPoint at = reader.at (meet);
        const double hp = at.heading;
        // Sideways at a right angle to the route: at heading 0, which points along +z, a positive
        // lateral lies toward +x.
        double point[3] = { at.x + lateral * math::cos (hp), 0.0, at.z - lateral * math::sin (hp) };
        point[1] = p.seaBorne ? ship.seaTop + p.heightOverSea : ship.y + lerp (p.heightMin, p.heightMax, r (217));
        double a;
        if (mode == 1)
            a = oncoming ? hp + pi - side * r (186) * std::min (0.35, crossing (meet)) : hp + side * r (186) * std::min (0.35, crossing (meet));
        else if (mode == 2)
            a = hp + pi - side * (0.5 + 0.3 * r (372));
        else
        {
            // Only the craft's time moves; the point stays where the ship will be at the
            // unshortened time. A length of 0.23 km at 0.024 km/s gives (0.23 + 0.15) / 0.024,
            // about 15.8 s ahead of the ship.
            meet -= (p.length + 0.15) / p.cruiseSpeed; // cross just before the ship
            if (meet < 15.0)
                continue;
            point[0] = at.x;
            point[2] = at.z;
            a = hp + (r (341) < 0.5 ? pi / 2.0 : -pi / 2.0);
        }
        // Runs the straight flight backwards from the meeting point, so at meetTime the
        // undisplaced craft is there: 0.024 km/s for 90 s puts the start 2.16 km back.
        const double back = p.cruiseSpeed * meet;
        const double start[3] = { point[0] - math::sin (a) * back, point[1], point[2] - math::cos (a) * back };
        if (math::hypot (start[0] - ship.x, start[2] - ship.z) < p.leastStartDistance)
            continue;
        if (mode == 1 && ! oncoming && ship.speed - p.cruiseSpeed <= 0.006)
            continue;
        craft.kind = (std::uint32_t) k;
        craft.spawnTime = clock;
        craft.meetTime = clock + meet;
        std::copy (start, start + 3, craft.start);
        craft.heading = a;
        craft.speed = p.cruiseSpeed;
        craft.fade = 0.0;
        craft.leaving = false;
        craft.live = true;
        craft.members = craftMembers (p, w, a);
        found = true;
    }
    if (! found)
    {
        spawned[(size_t) k] = n;
        nextSpawn[(size_t) k] = clock + 15.0;
        return;
    }
    for (int other = 0; other < craftKindCount; ++other)
        if (other != k && crafts[(size_t) other].live && std::fabs (crafts[(size_t) other].meetTime - craft.meetTime) <= 60.0)
        {
            // Two kinds passing within a minute crowd the view: this one waits.
            spawned[(size_t) k] = n;
            nextSpawn[(size_t) k] = clock + 20.0;
            return;
        }
    crafts[(size_t) k] = std::move (craft);
}

void CraftTraffic::stepLive (int k, double dt, std::vector<ShipSample>& shipPath)
{
    Craft& craft = crafts[(size_t) k];
    if (! craft.members.empty())
    {
        const MemberPose pose = memberPose (craft, craft.members.front(), clock);
        const double dx = pose.position[0] - ship.x, dy = pose.position[1] - ship.y, dz = pose.position[2] - ship.z;
        // Past the meeting time, more than 16 km away or more than 2.5 km behind along the ship's
        // heading. Before it neither counts, as a craft still on its way may be far off or behind.
        // A flock is judged by its first member.
        const bool passed = clock > craft.meetTime
                            && (std::sqrt (dx * dx + dy * dy + dz * dz) > 16.0
                                || dx * math::sin (ship.heading) + dz * math::cos (ship.heading) < -2.5);
        if (passed || clock > craft.meetTime + 420.0)
            craft.leaving = true;
    }
    else
        craft.leaving = true;
    // Leaving is not taken back here, so the fade then runs down to 0 even if the ship turns
    // round.
    if (! craft.leaving)
        craft.fade = std::min (1.0, craft.fade + fadeStep);
    else
    {
        craft.fade -= fadeStep;
        if (craft.fade <= 0.0)
        {
            craft = Craft {};
            const CraftKindParams& p = craftKindParams[(size_t) k];
            // The gap counts from the end of the fade, not from the craft's start.
            nextSpawn[(size_t) k] = clock + lerp (p.gapMin, p.gapMax, hash01 ((double) k + (double) spawned[(size_t) k] * 977.0));
            return;
        }
    }
    // With no time passed there is nothing to steer, and without hard shapes nothing to keep off
    // the hull.
    if (dt <= 0.0 || slots[(size_t) k].hards.empty())
        return;
    if (shipPath.empty())
        makeShipPath (shipPath);
    for (size_t m = 0; m < craft.members.size(); ++m)
        avoid (craft, m, dt, shipPath);
}

// Looks 30 s ahead in 120 steps of 0.25 s, the spacing craftClosestApproach counts on, at the
// ship's present speed and height.
void CraftTraffic::makeShipPath (std::vector<ShipSample>& path) const
{
    path.resize (121);
    double x = ship.x, z = ship.z, h = ship.heading;
    const double target = ship.targetTurnRate, start = ship.turnRate;
    // A lag of zero or less would break the division in the exponent.
    const double lag = ship.turnLag > 0.0 ? ship.turnLag : 0.7;
    for (size_t j = 0; j < path.size(); ++j)
    {
        // Stored before moving on, so sample 0 is the ship as it is now.
        path[j] = { x, ship.y, z, math::sin (h), math::cos (h) };
        // The turn rate nears its target exponentially and is taken at the middle of each step.
        // From 0 toward 0.1 rad/s with a lag of 0.7 s, the first step turns 0.1 * (1 - 0.836) *
        // 0.25, about 0.004 rad.
        const double turn = (math::exp (-((double) j + 0.5) * 0.25 / lag) * (start - target) + target) * 0.25;
        // Moving along the heading halfway through the turn follows the curve more closely than
        // using the heading at either end.
        const double mid = h + turn / 2.0;
        x += ship.speed * 0.25 * math::sin (mid);
        z += ship.speed * 0.25 * math::cos (mid);
        h += turn;
    }
}
} // namespace tonewell::solvane
