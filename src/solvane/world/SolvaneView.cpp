/*
 * Moves the world on one step at a time and turns its state into what the renderer and the editor
 * read. Each step takes the editor's inputs from the shared block, eases speed, storm and climb
 * toward their goals, steers the ship along the route, and only then updates what depends on its
 * new place: corridor, flashes, plume, station, traffic and instruments. Results go back through
 * the shared block at the end, so the order within a step matters. Placement that looks random
 * comes from hashes and seeded generators, not a live random source. A settle jumps the eased
 * values straight to their goals without advancing the clock.
 */
#include "solvane/world/SolvaneView.h"

#include "solvane/world/Hash.h"
#include "solvane/world/PortableMath.h"

#include <algorithm>
#include <cmath>

namespace tonewell::solvane
{
namespace
{
constexpr double twoPi = 6.283185307179586;

// Share a follower with time constant tau moves toward its goal in dt.
double ease (double dt, double tau)
{
    // Because the share is exponential in dt, many short steps land where one long step would: dt
    // equal to tau covers about 63% of the gap, whatever the frame rate.
    return 1.0 - math::exp (-dt / tau);
}

double clampNumber (double v, double lo, double hi)
{
    return v < lo ? lo : (v > hi ? hi : v); // not-a-number passes through
}

// The strokes' and bolts' generator: 32-bit xorshift, the new state as a share of 2^32.
double nextUnit (std::uint32_t& state)
{
    // A zero state would stay zero for ever, so seeds must be nonzero; from a nonzero seed the
    // result lies strictly between 0 and 1.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return (double) state * (1.0 / 4294967296.0);
}

double length3 (const SolvaneView::Point3& v)
{
    return std::sqrt (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

int wrapMod (int v, int m)
{
    // The % operator keeps the sign of v, so the second round is needed for negatives: -3 with m =
    // 8 gives -3, then 5.
    return ((v % m) + m) % m;
}

// Station j stands at this route parameter.
double stationAt (std::int32_t j)
{
    // The hash shifts each station by 0 to 8 on a spacing of 22, so neighbours stay 14 to 30 apart
    // (before the division by cruise) and the parameter rises with j. placeStation's search relies
    // on that.
    const std::uint32_t h = uhash ((std::uint32_t) (j + 1000));
    return (8.0 * (double) ((h >> 8) & 255u) / 255.0 + 22.0 * j + 6.0) / SolvaneView::cruise;
}
} // namespace

SolvaneView::SolvaneView()
{
    // Both callbacks capture this, so a copied or moved view would carry callbacks that still act
    // on the old object. The level is stored before onLevel runs, and asking for the current level
    // calls nothing.
    setLevel = [this] (int asked) {
        const int next = std::clamp (asked, 0, qualityLevelCount - 1);
        if (next == level)
            return;
        level = next;
        if (onLevel)
            onLevel (next);
    };
    governor.levelChanged = [this] (int newLevel) { setLevel (newLevel); };

    constexpr double elevation = 0.22689280275926285, azimuth = 0.899065850398866;
    // A unit vector, with azimuth measured from +z toward +x just as the heading is; the elevation
    // is 13 degrees.
    sun = { math::sin (azimuth) * math::cos (elevation), math::sin (elevation), math::cos (azimuth) * math::cos (elevation) };

    buildCorridor();
    placeStation();
    traffic.step (shipNow(), 0.0);
}

void SolvaneView::applyInputs (SolvaneShared& shared)
{
    stormTarget = shared.storm;
    parked = shared.parked;
    if (shared.dragActive.load())
    {
        // On a drag's first step b equals a, so the wheel doesn't jump to the pointer. Later, an
        // angle going from 10 to 25 adds 15 degrees.
        const double a = shared.dragAngle.load();
        const double b = shared.dragHeld ? shared.dragLast : a;
        // The wheel follows the drag's change since the last step, not its absolute angle.
        wheelAngle = std::clamp (wheelAngle + a - b, -90.0, 90.0);
        wheelHeld = true;
        shared.dragLast = a;
        shared.dragHeld = true;
    }
    else if (shared.dragHeld)
    {
        // Letting go leaves the wheel where it stands; instruments then eases it back.
        wheelHeld = false;
        shared.dragHeld = false;
    }
    const double s = clampNumber (shared.steer, -1.0, 1.0);
    // clampNumber lets not-a-number through, so it is caught here before it can reach the heading
    // and position, where it would stick.
    steerInput = std::isnan (s) ? 0.0 : s;
    // The exchange takes each reading once. Cents and note are loaded after it, so the writer has
    // to store both before raising the flag.
    if (shared.tunerPending.exchange (false))
    {
        tunerHanded = true;
        const double c = shared.tunerCents.load();
        const int n = shared.tunerNote.load();
        if (std::isnan (c) || n < 0)
        {
            tunerCents = 0.0;
            tunerValid = false;
            tunerNote = -1;
        }
        else
        {
            tunerCents = c;
            tunerValid = true;
            tunerNote = n;
        }
    }
}

// With dt of zero or less, inputs, steering, tuner note and published values are still refreshed,
// but nothing moves and no follower eases. Inputs are applied before the clock test because the
// first climb needs the fresh storm target.
void SolvaneView::step (double dt, SolvaneShared& shared, double gpuMs)
{
    const bool moving = dt > 0.0;
    if (moving)
    {
        governor.update (dt, gpuMs);
        easePhenomena (dt);
    }
    applyInputs (shared);
    if (clock == 0.0)
        climbA = climb = 3.0 * stormTarget; // the first step starts with the climb settled
    if (moving)
    {
        speed += ((parked ? 0.0 : cruise) - speed) * ease (dt, 1.5);
        detectHit (dt);
    }
    // The peak belongs to one step: detectHit has to read it before this reset.
    inputPeak = 0.0f;

    double s;
    if (wheelHeld)
    {
        // The wheel shows autopilot and user together, so the user's share is what remains after
        // the autopilot's, as the last step left it. A wheel at 45 degrees with the autopilot at
        // 0.2 gives 0.5 - 0.2 = 0.3.
        s = clampNumber (wheelAngle / 90.0 - autopilotSteer, -1.0, 1.0);
        steerHeld = s;
    }
    else
        s = clampNumber (steerInput, -1.0, 1.0);
    steer = std::isnan (s) ? 0.0 : s;

    if (moving)
    {
        clock += dt;
        const double t = clock;

        // Two followers in a row, the second chasing the first, make the storm start gently as
        // well as end gently; a single one would set off with a jolt. The climb below does the
        // same more slowly.
        const double ks = 1.0 - math::exp (-2.0 * dt);
        stormEaseA += (stormTarget - stormEaseA) * ks;
        stormEase += (stormEaseA - stormEase) * ks;

        const double kc = ease (dt, 5.0);
        climbA += (3.0 * stormTarget - climbA) * kc;
        const double old = climb;
        climb += (climbA - climb) * kc;
        // Dividing by dt is allowed only inside the moving branch.
        climbRate = (climb - old) / dt;

        autopilotTurn = routeTurn (clock, shipX, shipZ, heading, routeD);
        // Full steering adds 0.26 rad/s to the autopilot's turn; instruments divides by the same
        // figure to show the autopilot on the wheel, so the two must change together.
        targetTurn = autopilotTurn + 0.26 * steer;
        turnRate += (targetTurn - turnRate) * ease (dt, 0.7);
        heading += dt * turnRate;
        // The ship leans against the turn, up to a limit: a steady 0.26 rad/s asks for -0.338 and
        // is held at -0.32.
        roll += (std::clamp (-1.3 * turnRate, -0.32, 0.32) - roll) * ease (dt, 0.9);

        // The clamp covers only the climb's share; the storm's shaking and the slow swell are
        // added afterwards and may carry the pitch past 0.035.
        pitch = std::clamp (0.12 * climbRate, -0.035, 0.035)
                + stormEase * (0.0035 * math::sin (5.7 * t) + 0.0025 * math::sin (9.1 * t + 0.4) + 0.008 * math::sin (1.9 * t + 2.0))
                + 0.008 * math::sin (0.23 * t);
        // Kept apart from the heading so that the shaking shows on the compass without bending the
        // ship's path.
        yawShake = stormEase * (0.0018 * math::sin (7.3 * t + 1.1) + 0.0012 * math::sin (13.7 * t));

        const double sh = math::sin (heading), ch = math::cos (heading);
        shipX += sh * speed * dt;
        shipZ += ch * speed * dt;

        // The route parameter follows the ship's projection on the route, parked or not.
        const RoutePoint p = routeAt (routeD);
        const double a = Route::direction (routeD);
        const double sa = math::sin (a), ca = math::cos (a);
        const double along = (shipX - p.x) * sa + (shipZ - p.z) * ca;
        // The first term advances by the part of the heading that lies along the route, the second
        // pulls toward the ship's projection. For a parked ship facing along the route the two
        // cancel when along reaches -2 * cruise, so the parameter comes to rest a little ahead
        // instead of running on.
        routeD += dt * (ch * ca + sh * sa) + 0.5 * dt * along / cruise;

        buildCorridor();

        windLo[0] += 0.009 * dt;
        windLo[2] += 0.003 * dt;
        windHi[0] += 0.028 * dt;
        windHi[2] += -0.004 * dt;

        flashA.strength *= math::exp (-4.0 * dt);
        flashA.glow *= math::exp (-dt / 1.5);
        flashB.strength *= math::exp (-dt / 0.18);
        flashB.glow *= math::exp (-dt / 0.12);

        boltAgeA += dt;
        boltAgeB += dt;
        // A strike earlier in this step set the age to zero, but the line above has just added dt.
        // The flag puts it back, so a new bolt is first seen at age zero.
        if (newBoltA)
        {
            boltAgeA = 0.0;
            newBoltA = false;
        }
        // Runs after the fading and ageing above, so a new stroke keeps its full strength and zero
        // age for this step and needs no flag like bolt A's.
        stormStrokes (dt);
        stepPlume();
        placeStation();

        ShipNow now = shipNow();
        traffic.step (now, dt);
    }
    instruments (dt);
    publish (shared);
}

// Sets each pair of followers to the same goal, since one left behind would drag the other away
// again on the next step.
void SolvaneView::settle (SolvaneShared& shared)
{
    stormTarget = shared.storm;
    applyInputs (shared);
    stormEaseA = stormEase = stormTarget;
    climbA = climb = 3.0 * stormTarget;
    climbRate = 0.0;
    speed = parked ? 0.0 : cruise;
    publish (shared);
    // Must follow publish, which clears this flag.
    shared.settled = true;
}

void SolvaneView::easePhenomena (double dt)
{
    // Each set bit switches off the phenomenon of that index; its weight then fades over about 0.4
    // s rather than vanishing when the governor changes level.
    const std::uint32_t off = qualityLevel (governor.level).phenomenaOff;
    const double k = ease (dt, 0.4);
    for (int i = 0; i < phenomenonCount; ++i)
    {
        const double goal = (off >> i) & 1u ? 0.0 : 1.0;
        phenomenonWeights[(size_t) i] = (float) (phenomenonWeights[(size_t) i] + (goal - phenomenonWeights[(size_t) i]) * k);
    }
}

// Reads the same bits as easePhenomena but jumps to the goal, for a picture that has no later
// frames in which to ease.
void SolvaneView::snapPhenomena()
{
    const std::uint32_t off = qualityLevel (governor.level).phenomenaOff;
    for (int i = 0; i < phenomenonCount; ++i)
        phenomenonWeights[(size_t) i] = (off >> i) & 1u ? 0.0f : 1.0f;
}

void SolvaneView::detectHit (double dt)
{
    constexpr double ln10 = 2.302585092994045684; // the double nearest ln 10
    // The floor of 1e-6 makes silence -120 dB instead of the logarithm of zero.
    const double decibels = 20.0 * math::log (std::max ((double) inputPeak, 1e-6)) / ln10;
    // Maps -50 dB to 0 and -12 dB to 1, so 0.01 is 0.38 dB.
    const double level01 = std::clamp ((decibels + 50.0) / 38.0, 0.0, 1.0);
    // A hit is a jump of more than 0.28 (about 10.6 dB) over the recent level, at most one each
    // 0.14 s. From silence a peak at -39 dB gives 0.289 and strikes, one at -40 dB gives 0.263 and
    // doesn't. The envelope is eased only afterwards, or it would swallow part of the jump.
    if (level01 - hitEnvelope > 0.28 && hitClock - lastHit > 0.14)
    {
        lastHit = hitClock;
        strike();
    }
    hitEnvelope += (level01 - hitEnvelope) * ease (dt, 0.06);
    hitClock += dt;
}

void SolvaneView::strike()
{
    // Place and shape are hashed from the running count, so the same count gives the same random
    // shares; the count's change also tells instruments to light the hit lamp.
    const std::uint32_t k = (std::uint32_t) flashCount;
    ++flashCount;
    const std::uint32_t h = uhash (k * 7919u + 7936u);
    const double b0 = h & 255u, b1 = (h >> 8) & 255u, b2 = (h >> 16) & 255u, b3 = (h >> 24) & 15u;
    const double azimuth = heading + 0.9 * (2.0 * b0 / 255.0 - 1.0);
    // Between 0.9 and 3.1 ahead at no climb, and 4.5 farther at the full climb of 3.
    const double distance = 0.9 + 2.2 * b1 / 255.0 + climb * 4.5 / 3.0;
    flashA.x = shipX + math::sin (azimuth) * distance;
    flashA.y = -1.95 + 0.6 * b2 / 255.0;
    flashA.z = shipZ + math::cos (azimuth) * distance;
    flashA.strength = 1.0;
    flashA.glow = 1.0;
    // The channel comes down from the deck above, higher in the storm.
    const double s = stormEase;
    // The start is 0.9 high in calm weather and min (2.45, 2.4) = 2.4 in the full storm, shifted
    // sideways by up to 0.4.
    const Point3 start { flashA.x + 0.8 * (b3 / 15.0 - 0.5), std::min (3.25 - 0.8 * s, 1.5 * s + 0.9), flashA.z };
    makeBolt (boltA, k * 104729u + 2119996707u, start, { flashA.x, flashA.y, flashA.z });
    boltAgeA = 0.0;
    newBoltA = true;
}

void SolvaneView::stormStrokes (double dt)
{
    if (stormEase <= 0.3)
    {
        strokeCountdown = std::min (strokeCountdown, 1.0); // the first stroke comes soon after the storm builds
        return;
    }
    strokeCountdown -= dt;
    if (strokeCountdown > 0.0)
        return;
    // The draws below share one sequence, so adding or reordering one changes all later strokes.
    // The state is stored back before makeBolt, which runs on a seed of its own.
    std::uint32_t state = strokeState;
    // The next stroke comes 1.2 to 4.5 seconds later.
    strokeCountdown = 1.2 + 3.3 * nextUnit (state);
    const double azimuth = heading - 1.2 + 2.4 * nextUnit (state);
    const double distance = 1.0 + 3.5 * nextUnit (state) + climb * 4.0 / 3.0;
    flashB.x = shipX + math::sin (azimuth) * distance;
    flashB.y = -1.9 + 1.2999999999999998 * nextUnit (state);
    flashB.z = shipZ + math::cos (azimuth) * distance;
    // May reach 1.3; cabinFlash clamps the sum, so the published value still ends at 1.
    flashB.strength = (0.7 + 0.6000000000000001 * nextUnit (state)) * stormEase;
    flashB.glow = 0.5 * stormEase;
    const std::uint32_t c = (std::uint32_t) strokeCount;
    ++strokeCount;
    Point3 start;
    start[0] = flashB.x - 0.6 + 1.2 * nextUnit (state);
    start[2] = flashB.z - 0.6 + 1.2 * nextUnit (state);
    start[1] = 3.25 - 0.8 * stormEase;
    strokeState = state;
    makeBolt (boltB, c * 7919u + 2119895801u, start, { flashB.x, flashB.y, flashB.z });
    boltAgeB = 0.0;
}

void SolvaneView::stepPlume()
{
    const double t = clock;
    // Time is cut into slots of 360 s from t = 40, one plume to a slot. Before that n is negative
    // and no plume is placed.
    const double n = std::floor ((t - 40.0) / 360.0);
    if (n >= 0.0)
    {
        const auto index = (std::int32_t) n;
        const std::uint32_t h = uhash ((std::uint32_t) index * 2654435761u + 99u);
        // The start falls in the slot's first 40 s: between 40 and 80 s for slot 0. With a life of
        // 130 s, a plume is over by 210 s, long before the next slot.
        const double start = 360.0 * n + 40.0 + 40.0 * (double) (h & 255u) / 255.0;
        // The index test places the plume once per slot, relative to the ship at that moment;
        // after that it stays in the world and the ship sails past.
        if (t >= start && plume.index != index)
        {
            const double side = index % 2 != 0 ? 1.0 : -1.0;
            const double azimuth = heading + side * (0.16 + 0.36 * (double) ((h >> 9) & 255u) / 255.0);
            const double distance = 14.0 + 5.0 * (double) ((h >> 17) & 255u) / 255.0;
            plume.x = shipX + math::sin (azimuth) * distance;
            plume.z = shipZ + math::cos (azimuth) * distance;
            plume.index = index;
        }
        plume.age = plume.index == index && t >= start ? t - start : -1.0;
    }
    const double age = plume.age;
    if (age >= 0.0 && age < 130.0)
    {
        plume.top = -1.5 + 4.3 * (1.0 - math::exp (-age / 11.0));
        // Fades in over 2.5 s and out over the last 40 s: at age 110 the strength is 20 / 40 =
        // 0.5.
        plume.strength = std::min (age / 2.5, 1.0) * std::min ((130.0 - age) / 40.0, 1.0);
        plume.driftX = age * -0.0252;
        plume.driftZ = age * 0.0036;
    }
    else
        plume.strength = 0.0;
}

// The segments and fades are refreshed on each call, the distance map only when its half-second
// key changes, so the map may lag slightly behind the segments.
void SolvaneView::buildCorridor()
{
    // Sixteen points 40 apart, beginning two whole intervals behind the ship. At routeD = 100, f
    // is 2.5 and the points run from 0 to 600, with the ship halfway between the third and fourth.
    const double f = routeD / 40.0;
    const double k0 = std::floor (f) - 2.0;
    RoutePoint q[16];
    for (int j = 0; j < 16; ++j)
        q[j] = routeAt ((k0 + j) * 40.0);
    for (int j = 0; j < 15; ++j)
    {
        const double dx = q[j + 1].x - q[j].x, dz = q[j + 1].z - q[j].z;
        // The stored inverse squared length saves a division per projection later; the floor keeps
        // it finite for a segment of no length.
        segments[(size_t) j] = { { (float) q[j].x, (float) q[j].z }, { (float) dx, (float) dz },
                                 (float) (1.0 / std::max (dx * dx + dz * dz, 1e-9)) };
    }
    double w = f - std::floor (f);
    w = w * w * (3.0 - 2.0 * w);
    // Fades are extra distance, not opacity: a segment with 3 added seems 3 farther away. At w = 0
    // the first segment has 0 and the last 3, at w = 1 the reverse, which softens the change when
    // the window moves by one.
    segmentFade[0] = 3.0 * w;         // the first segment fades out as the window slides on
    segmentFade[1] = 3.0 * (1.0 - w); // and the last fades in

    const auto key = (std::int64_t) std::floor (2.0 * clock);
    if (key == corridorKey)
        return; // the map is rebuilt at most twice a second
    corridorKey = key;

    // Snapping to multiples of 2.56 makes the map move in whole jumps instead of sliding with the
    // ship. For shipX = 3 the corner is 2.56 - 20.48 = -17.92.
    corridorCorner[0] = std::floor (shipX / 2.56 + 0.5) * 2.56 - 20.48;
    corridorCorner[1] = std::floor (shipZ / 2.56 + 0.5) * 2.56 - 20.48;
    std::fill (corridorGrid.begin(), corridorGrid.end(), 4.0);
    const auto cellRange = [] (double lo, double hi, double corner, int& first, int& last) {
        // Finds the cells whose centres lie between lo and hi. A span outside the map leaves first
        // above last, so the loops below do nothing.
        first = (int) std::clamp (std::ceil ((lo - corner) / corridorCell - 0.5), 0.0, (double) corridorCells);
        last = (int) std::clamp (std::floor ((hi - corner) / corridorCell - 0.5), -1.0, corridorCells - 1.0);
    };
    for (int j = 0; j < 15; ++j)
    {
        const double g = j == 0 ? segmentFade[0] : (j == 14 ? segmentFade[1] : 0.0);
        if (g >= 4.0)
            continue;
        // Farther out than this, distance plus fade is at least 4, the value cells start with, so
        // those cells can be skipped.
        const double band = 4.0 - g;
        const Segment& seg = segments[(size_t) j];
        const double sx = seg.start[0], sz = seg.start[1], dx = seg.delta[0], dz = seg.delta[1];
        const double len2 = dx * dx + dz * dz;
        int c0, c1, r0, r1;
        cellRange (std::min (sx, sx + dx) - band, std::max (sx, sx + dx) + band, corridorCorner[0], c0, c1);
        cellRange (std::min (sz, sz + dz) - band, std::max (sz, sz + dz) + band, corridorCorner[1], r0, r1);
        for (int row = r0; row <= r1; ++row)
            for (int col = c0; col <= c1; ++col)
            {
                const double X = corridorCorner[0] + (col + 0.5) * corridorCell;
                const double Z = corridorCorner[1] + (row + 0.5) * corridorCell;
                const double u = len2 > 0.0 ? std::clamp (((X - sx) * dx + (Z - sz) * dz) / len2, 0.0, 1.0) : 0.0;
                const double ex = X - (sx + u * dx), ez = Z - (sz + u * dz);
                double& cell = corridorGrid[(size_t) (row * corridorCells + col)];
                cell = std::min (cell, std::sqrt (ex * ex + ez * ez) + g);
            }
    }
    // Distances 0 to 4 become bytes 0 to 255; a distance of 1 gives 63.75, rounded to 64.
    for (size_t i = 0; i < corridorGrid.size(); ++i)
        corridor[i] = (std::uint8_t) std::clamp (std::floor (corridorGrid[i] * 0.25 * 255.0 + 0.5), 0.0, 255.0);
}

void SolvaneView::placeStation()
{
    // Starts from a low estimate and walks up until the ship lies between stations i + 1 and i +
    // 2.
    auto i = (std::int32_t) std::floor (routeD / 647.0588235294117) - 2;
    while (routeD >= stationAt (i + 2))
        ++i;
    const double mid = (stationAt (i + 1) + stationAt (i + 2)) / 2.0;
    const std::int32_t j = routeD >= mid ? i + 2 : i + 1;

    // Each station is placed once and remembered, because the search may sample the route 141
    // times for each of seven candidates.
    auto found = stations.find (j);
    if (found == stations.end())
    {
        const std::uint32_t h = uhash ((std::uint32_t) (j + 1000));
        const double at = stationAt (j);
        const RoutePoint q = routeAt (at);
        const double a = Route::direction (at);
        const double nx = math::cos (a), nz = -math::sin (a); // to the right of the route
        const double side = j % 2 != 0 ? 1.0 : -1.0;
        const double off = 3.2 + 1.8 * (double) (h & 255u) / 255.0;
        // Tried in order: the preferred side, the opposite side, then both again farther out.
        const double offsets[8] = { side * off, -side * off, -side * (off + 1), side * (off + 1),
                                    side * (off + 2), -side * (off + 2), -side * (off + 3), side * (off + 3) };
        // Checks a long stretch, 700 either way, because the route may bend back past the
        // station's place.
        const auto clearOfRoute = [&] (double x, double z) {
            for (int k = -70; k <= 70; ++k)
            {
                const RoutePoint r = routeAt (at + 10.0 * k);
                if ((r.x - x) * (r.x - x) + (r.z - z) * (r.z - z) < 2.5 * 2.5)
                    return false;
            }
            return true;
        };
        double x = q.x + nx * offsets[7], z = q.z + nz * offsets[7]; // taken when all others fail
        for (int c = 0; c < 7; ++c)
        {
            const double cx = q.x + nx * offsets[c], cz = q.z + nz * offsets[c];
            if (clearOfRoute (cx, cz))
            {
                x = cx;
                z = cz;
                break;
            }
        }
        const double y = 0.25 + 0.3 * (double) ((h >> 16) & 255u) / 255.0;
        found = stations.emplace (j, Point3 { x, y, z }).first;
    }
    // The weight is zero at the midpoint, exactly where the nearer station changes, so the swap
    // happens unseen; it is back at 1 once the ship is 2.5 along from there.
    const double v = std::min (std::fabs (routeD - mid) * cruise / 2.5, 1.0);
    station = { found->second[0], found->second[1], found->second[2], v * v * (3.0 - 2.0 * v) };
}

// Each pass puts a shifted midpoint into every piece, so n passes give 2^n + 1 points: 17 for
// four, 5 for two. The shift scales with the piece's length, so later passes add finer detail, and
// both ends stay exact.
std::vector<SolvaneView::Point3> SolvaneView::subdivide (std::uint32_t& state, const Point3& a, const Point3& b, int passes,
                                                         double roughness)
{
    std::vector<Point3> points { a, b };
    for (int pass = 0; pass < passes; ++pass)
    {
        std::vector<Point3> next;
        next.reserve (points.size() * 2 - 1);
        for (size_t i = 0; i + 1 < points.size(); ++i)
        {
            const Point3& p = points[i];
            const Point3& q = points[i + 1];
            const double l = length3 ({ q[0] - p[0], q[1] - p[1], q[2] - p[2] }) * roughness;
            const double u1 = nextUnit (state), u2 = nextUnit (state), u3 = nextUnit (state);
            next.push_back (p);
            // The vertical wander is two fifths of the horizontal.
            next.push_back ({ (p[0] + q[0]) / 2.0 + l * (2.0 * u1 - 1.0), (p[1] + q[1]) / 2.0 + l * (0.8 * u2 - 0.4),
                              (p[2] + q[2]) / 2.0 + l * (2.0 * u3 - 1.0) });
        }
        next.push_back (points.back());
        points = std::move (next);
    }
    return points;
}

// Fills 32 points: 17 for the channel, then three branches of 5. The fourth number is 0 at the
// first point of each strand, 1 along the channel and 0.52 down to 0.28 along a branch.
void SolvaneView::makeBolt (Bolt& out, std::uint32_t seed, const Point3& start, const Point3& end)
{
    std::uint32_t state = seed == 0 ? 1u : seed;
    const auto main = subdivide (state, start, end, 4, 0.3);
    for (size_t i = 0; i < 17; ++i)
        out[i] = { (float) main[i][0], (float) main[i][1], (float) main[i][2], i == 0 ? 0.0f : 1.0f };
    for (size_t b = 0; b < 3; ++b)
    {
        const double u1 = nextUnit (state), u2 = nextUnit (state), u3 = nextUnit (state), u4 = nextUnit (state);
        // Picks channel points 3 to 11, so no branch leaves from either end.
        const Point3& origin = main[(size_t) std::floor (9.0 * u1) + 3];
        const double g = twoPi * u2;
        const double l = (0.25 + 0.2 * u3) * std::fabs (end[1] - start[1]);
        const Point3 tip { origin[0] + 0.7 * l * math::cos (g), origin[1] - l * (0.5 + 0.30000000000000004 * u4),
                           origin[2] + 0.7 * l * math::sin (g) };
        const auto branch = subdivide (state, origin, tip, 2, 0.32);
        for (size_t j = 0; j < 5; ++j)
            out[17 + 5 * b + j] = { (float) branch[j][0], (float) branch[j][1], (float) branch[j][2],
                                    j == 0 ? 0.0f : (float) (0.6 - 0.08 * (double) j) };
    }
}

void SolvaneView::instruments (double dt)
{
    if (dt > 0.0)
    {
        autopilotSteer = autopilotTurn / 0.26;
        if (std::isnan (autopilotSteer))
            autopilotSteer = 0.0;
        if (! wheelHeld)
            wheelAngle += (90.0 * std::clamp (autopilotSteer + steerHeld, -1.0, 1.0) - wheelAngle) * ease (dt, 0.7);
        bankShown += (-roll * 57.29577951308232 - bankShown) * (1.0 - math::exp (-4.0 * dt));
        hitLamp *= math::exp (-dt / 0.33);
    }
    // Comes after the lamp's decay, so a strike shows at full brightness in its own step.
    if (flashCount != hitLampCount)
    {
        hitLampCount = flashCount;
        hitLamp = 1.0;
    }
    if (dt > 0.0)
        glowShown += (flashA.glow - glowShown) * ease (dt, 0.15);
    turnDrums (dt);
}

void SolvaneView::turnDrums (double dt)
{
    static constexpr int idle[10] = { 9, 0, 2, 3, 4, 7, 9, 8, 11, 1 };
    static constexpr int letterCell[12] = { 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6, 7 };
    static constexpr int sharpFlag[12] = { 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 0 };

    // Until a first tuner reading arrives the drums step through the idle notes, one every 3 s;
    // afterwards they show only what the tuner gave.
    int note = tunerHanded ? tunerNote : idle[wrapMod ((int) std::fmod (std::floor (clock / 3.0), 10.0), 10)];
    if (note < 0 || note > 11)
        note = -1;
    // Both drums turn by whole turns (8 cells) so their targets lie in 0..7.
    const auto normalise = [] (Drum& d) {
        // Target and position shift by the same amount, so the distance left to turn is unchanged
        // and the drum doesn't visibly jump.
        const int turns = (int) std::floor (d.target / 8.0);
        d.target -= 8 * turns;
        d.position -= 8.0 * turns;
    };
    if (note != shownNote)
    {
        if (note < 0)
        {
            for (Drum* d : { &letterDrum, &sharpDrum })
            {
                const int r = wrapMod (d->target, 8);
                d->target += r >= 5 ? 8 - r : -r; // to the nearest blank cell, up from 5..7
                normalise (*d);
            }
        }
        else
        {
            const int delta = wrapMod (letterCell[note] - letterDrum.target, 8);
            bool forward;
            // The drum turns the way the pitch moved, by the shorter way round the twelve notes; 6
            // stands for no preference, also when coming from blank.
            const int m = shownNote >= 0 ? wrapMod (note - shownNote, 12) : 6;
            if (m < 6)
                forward = true;
            else if (m > 6)
                forward = false;
            else
                forward = delta <= 8 - delta; // the shorter way, forward on a tie
            // From note 0 (cell 1) to note 11 (cell 7), delta is 6 and m is 11, so the target goes
            // back 2 to -1. normalise makes that 7 and moves the position from 1 to 9, leaving the
            // same two cells to turn back.
            letterDrum.target += forward ? delta : (delta == 0 ? 0 : -(8 - delta));
            if (wrapMod (sharpDrum.target, 2) != sharpFlag[note])
                sharpDrum.target += forward ? 1 : -1;
            normalise (letterDrum);
            normalise (sharpDrum);
        }
        shownNote = note;
    }
    if (dt > 0.0)
    {
        // The spring is stiff, so it is stepped in pieces of at most 1/120 s to keep long frames
        // from making it blow up: dt = 0.033 gives 4 pieces. Its damping lets the drum overshoot
        // slightly.
        const int n = std::max (1, (int) std::ceil (120.0 * dt));
        const double h = dt / n;
        for (Drum* d : { &letterDrum, &sharpDrum })
            for (int i = 0; i < n; ++i)
            {
                d->velocity += ((d->target - d->position) * 400.0 - d->velocity * 24.8) * h;
                d->position += d->velocity * h;
            }
    }
}

double SolvaneView::cabinFlash() const
{
    // Squared distances, with the ship at height zero: a flash 5 away is divided by 1 + 0.08 * 25
    // = 3.
    const double dA = (flashA.x - shipX) * (flashA.x - shipX) + flashA.y * flashA.y + (flashA.z - shipZ) * (flashA.z - shipZ);
    const double dB = (flashB.x - shipX) * (flashB.x - shipX) + flashB.y * flashB.y + (flashB.z - shipZ) * (flashB.z - shipZ);
    return std::clamp ((flashA.strength + 0.18 * flashA.glow) / (1.0 + 0.08 * dA)
                           + (flashB.strength + flashB.glow) / (1.0 + 0.08 * dB),
                       0.0, 1.0);
}

void SolvaneView::publish (SolvaneShared& shared) const
{
    shared.settled = false;
    shared.level.store (governor.level);
    shared.cabinFlash.store ((float) cabinFlash());
    shared.stormShare.store ((float) std::clamp (stormEase, 0.0, 1.0));
    shared.autopilotTurn.store ((float) autopilotTurn);
    shared.wheelAngle.store ((float) wheelAngle);
}

ShipNow SolvaneView::shipNow() const
{
    ShipNow now;
    now.x = shipX;
    now.y = 0.0;
    now.z = shipZ;
    now.heading = heading;
    now.speed = speed;
    now.seaTop = -1.25;
    now.turnRate = turnRate;
    now.targetTurnRate = targetTurn;
    now.turnLag = 0.7;
    // The callback holds this, so it must not outlive the view, and it predicts from the state at
    // the time of the call.
    now.predict = [this] { return predictPath(); };
    return now;
}

// Runs a copy of the ship's state 360 s ahead in half-second steps, each giving time from now, x,
// z and heading. It follows the autopilot alone at the present speed, leaving out the user's
// steering.
std::vector<double> SolvaneView::predictPath() const
{
    std::vector<double> out;
    out.reserve (721 * 4);
    double t = clock, x = shipX, z = shipZ, h = heading, r = turnRate, d = routeD;
    const double v = speed;
    for (int i = 0; i < 721; ++i)
    {
        out.insert (out.end(), { t - clock, x, z, h });
        const RoutePoint p = routeAt (d);
        const double a = Route::direction (d);
        const double g = Route::turn (t, x, z, h, d, p, a);
        r += (g - r) * 0.5104583404430469; // 1 - e^(-0.5 / 0.7): the turn's lag at this step
        // The heading halfway through the step keeps the path accurate in turns, where the heading
        // at either end would drift to one side.
        const double mid = h + r * 0.25;
        h += r * 0.5;
        x += v * math::sin (mid) * 0.5;
        z += v * math::cos (mid) * 0.5;
        const double sa = math::sin (a), ca = math::cos (a);
        // The same rule as step uses for routeD, with dt = 0.5; a change there belongs here too.
        d += (sa * (x - p.x) + ca * (z - p.z)) * 0.25 / cruise + (math::cos (h) * ca + math::sin (h) * sa) * 0.5;
        t += 0.5;
    }
    return out;
}

double SolvaneView::layerTurn (int kind) const
{
    const double t = clock;
    // A straight line through two points with no limits of its own: a bank of 9 gives -13.5
    // degrees in case 3, and callers clamp where a needle has stops.
    const auto needle = [] (double reading, double inLo, double outLo, double inHi, double outHi) {
        return (outHi - outLo) * (reading - inLo) / (inHi - inLo) + outLo;
    };
    const auto modulo360 = [] (double a) {
        const double m = std::fmod (a, 360.0);
        return m < 0.0 ? m + 360.0 : m;
    };
    const double altitude = 53.0 + 0.03 * math::sin (twoPi * t / 190.0 + 0.4) + 0.008 * math::sin (twoPi * t / 67.0 + 2.1) + climb;
    switch (kind)
    {
        case 1: return wheelAngle;
        case 2: return modulo360 (needle ((heading + yawShake) * 57.29577951308232, 0, 0, 360, -360));
        case 3: return std::clamp (needle (bankShown, -18, 27, 18, -27), -28.5, 28.5);
        case 4:
        {
            const double s = stormEase;
            // The two cosine terms are the time derivative of the altitude's sines above (0.03 * 2
            // pi / 190 = 0.000992), so this needle agrees with the altimeter hands; changing one
            // set means changing the other.
            const double v = std::clamp (
                0.25 * (1000.0 * (0.000992081890607303 * math::cos (twoPi * t / 190.0 + 0.4)
                                  + 0.000750231081454279 * math::cos (twoPi * t / 67.0 + 2.1))
                        + 1000.0 * climbRate + 1000.0 * speed * pitch
                        + s * (0.12 * math::sin (23.1 * t) + 0.07 * math::sin (37.3 * t + 1.0)))
                    + 0.35 * hitLamp,
                -1.0, 1.0);
            return needle (v, -1, 110, 1, 430) - 270.0;
        }
        // One turn for 10 units of altitude: 53 is 5.3 turns, shown as 108 degrees. Case 6 makes
        // one turn per unit.
        case 5: return modulo360 (needle (altitude, 0, 0, 10, 360));
        case 6: return modulo360 (needle (altitude, 0, 0, 1, 360));
        // The added 24 makes the resting value of 0.4 come out at 0 degrees.
        case 7: return needle (std::clamp (0.4 + 0.45 * glowShown, 0.0, 1.0), 0, -120, 1, 120) + 24.0;
        case 8:
        {
            double cents;
            if (tunerHanded)
                cents = tunerValid ? tunerCents : 0.0;
            else
                cents = 3.5 * math::sin (twoPi * t / 7.3) + 1.6 * math::sin (twoPi * t / 2.9 + 1.3)
                        + 0.6 * math::sin (twoPi * t / 1.13 + 0.2);
            return needle (std::clamp (cents, -47.0, 47.0), -50, -40, 50, 40);
        }
        default: return 0.0;
    }
}
} // namespace tonewell::solvane
