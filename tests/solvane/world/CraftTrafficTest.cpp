// The traffic's planning rules and the avoidance's geometry, with a ship whose future is
// scripted through its predictor.
#include "solvane/world/CraftAvoidance.h"
#include "solvane/world/CraftTraffic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace tonewell::solvane;

namespace
{
// Drives CraftTraffic step by step against a scripted ship and checks which craft appear, when
// they do, and how far their members move aside. The helpers build the inputs: a predicted path, a
// schedule with chosen kinds due, and a one-sphere description. The traffic tests read the
// schedule, spawn counts and fade. The avoidance tests first call the clearance and escape
// functions directly, then place a craft by hand and let step move it. Positions and displacements
// are in kilometres, radii and clearances in metres.
constexpr double never = std::numeric_limits<double>::infinity();

// A ship at the origin heading north at 0.034 km/s; `bend` rad/s turns its predicted path.
ShipNow ship (double bend = 0.0, int* calls = nullptr)
{
    ShipNow now;
    // The lambda keeps its own copy of bend but only the address of the counter, so the counted
    // int must outlive the ShipNow.
    now.predict = [bend, calls] {
        if (calls != nullptr)
            ++*calls;
        std::vector<double> path;
        double x = 0.0, z = 0.0;
        // 721 samples half a second apart cover 0 to 360 s, four doubles to a sample.
        for (int i = 0; i < 721; ++i)
        {
            const double t = 0.5 * i, h = bend * t;
            // The sample is stored before the position advances, so the path begins at the origin
            // at t = 0. Heading 0 moves along +z, and a positive heading turns towards +x.
            path.insert (path.end(), { t, x, z, h });
            x += 0.034 * 0.5 * std::sin (h);
            z += 0.034 * 0.5 * std::cos (h);
        }
        return path;
    };
    return now;
}

// Puts every kind's first spawn at infinity and then makes the listed ones due at clock 0; an
// empty list gives a traffic that spawns nothing by itself, for tests that place their own craft.
CraftTraffic onlyKinds (std::initializer_list<int> kinds)
{
    CraftTraffic traffic;
    traffic.nextSpawn.fill (never);
    for (const int k : kinds)
        traffic.nextSpawn[(size_t) k] = 0.0;
    return traffic;
}

std::vector<ShipSample> standingShip()
{
    // The last two values are the sine and cosine of the heading, so 0 and 1 mean north.
    return std::vector<ShipSample> (121, ShipSample { 0.0, 0.0, 0.0, 0.0, 1.0 });
}

CraftDescription sphereAt (double y, double radius)
{
    CraftDescription d;
    d.hards.push_back ({ { 0.0, 0.0, y }, {}, false, radius, 0, 0.0 }); // local +z is up
    return d;
}
} // namespace

TEST (CraftTraffic, StartsWithTheFirstAppearancesAndOnlyTheJellyfishAtOnce)
{
    CraftTraffic traffic;
    EXPECT_EQ (traffic.nextSpawn, (std::array<double, 5> { 330, 50, 430, 190, 0 }));
    // A step of zero length leaves the clock at 0, where only the kind with first time 0 is due;
    // the jellyfish therefore also have a fade of exactly 0 below.
    traffic.step (ship(), 0.0);
    for (int k = 0; k < 4; ++k)
        EXPECT_FALSE (traffic.crafts[(size_t) k].live) << k;
    ASSERT_TRUE (traffic.crafts[4].live);
    const auto& jelly = traffic.crafts[4];
    EXPECT_GE (jelly.members.size(), 4u);
    EXPECT_LE (jelly.members.size(), 6u);
    // The ship outruns the jellyfish, so it meets them oncoming, between 36 and 142 s.
    EXPECT_GE (jelly.meetTime, 0.6 * 60.0);
    EXPECT_LE (jelly.meetTime, 1.5 * 95.0);
    EXPECT_EQ (jelly.fade, 0.0);
}

TEST (CraftTraffic, TwoRunsWithOneShipHistoryGiveOneTraffic)
{
    const auto run = [] {
        CraftTraffic traffic;
        std::vector<double> log;
        for (int i = 0; i < 12000; ++i) // ten minutes at 20 Hz
        {
            // The bend changes from step to step but depends on i alone, so both runs see the same
            // ship. The logs are compared for exact equality: any random source outside the
            // traffic object would show up here.
            traffic.step (ship (0.002 * std::sin (i * 0.001)), 0.05);
            for (const auto& c : traffic.crafts)
                if (c.live)
                    log.insert (log.end(), { (double) c.kind, c.spawnTime, c.meetTime, c.start[0], c.start[2], c.heading, c.fade });
        }
        return std::make_pair (log, traffic.spawned);
    };
    const auto a = run(), b = run();
    EXPECT_EQ (a.first, b.first);
    EXPECT_EQ (a.second, b.second);
    int spawns = 0;
    for (const int n : a.second)
        spawns += n;
    EXPECT_GE (spawns, 4); // every kind but the latest came by in ten minutes
}

TEST (CraftTraffic, EightyRefusedCandidatesLeaveTheKindIdleFifteenSeconds)
{
    int predictions = 0;
    auto traffic = onlyKinds ({ 1 });
    const ShipNow bending = ship (0.05, &predictions); // the path turns 1.5 rad in every 30 s window
    // Refusal at clock 0 sets the next try to 0 + 15 s. One prediction serves the whole round of
    // candidates, hence a count of 1.
    traffic.step (bending, 0.0);
    EXPECT_FALSE (traffic.crafts[1].live);
    EXPECT_EQ (traffic.spawned[1], 0); // no spawn counter value used up
    EXPECT_EQ (traffic.nextSpawn[1], 15.0);
    EXPECT_EQ (predictions, 1);
    // 299 steps of 0.05 s reach 14.95 s, just before the retry, and the predictor must not be
    // asked while nothing is due. The extra 1e-9 in the last step carries the clock past 15 s
    // despite rounding in the sum.
    for (int i = 0; i < 299; ++i)
        traffic.step (bending, 0.05);
    EXPECT_EQ (predictions, 1);
    traffic.step (bending, 0.05 + 1e-9);
    EXPECT_EQ (predictions, 2);
}

TEST (CraftTraffic, ASecondKindMeetingWithinAMinuteIsDroppedAndRetriedAfterTwentySeconds)
{
    auto traffic = onlyKinds ({ 1, 3 });
    // Both kinds are due in the same step. Kind 1 gets its place, and kind 3, whose meeting would
    // fall too close to it, is put off to 0 + 20 s without its spawn count rising.
    traffic.step (ship(), 0.0);
    ASSERT_TRUE (traffic.crafts[1].live);
    EXPECT_FALSE (traffic.crafts[3].live);
    EXPECT_EQ (traffic.spawned[3], 0);
    EXPECT_EQ (traffic.nextSpawn[3], 20.0);

    // Once the first has gone (and is not due again), the second comes.
    traffic.crafts[1] = {};
    // Without this the emptied slot could be filled by kind 1 again and stand in the way of kind
    // 3.
    traffic.nextSpawn[1] = never;
    // 400 steps of 0.05 s bring the clock to the 20 s retry. The count of 1 afterwards shows that
    // the earlier refusal was not counted.
    for (int i = 0; i < 400; ++i)
        traffic.step (ship(), 0.05);
    EXPECT_TRUE (traffic.crafts[3].live);
    EXPECT_EQ (traffic.spawned[3], 1);
}

TEST (CraftTraffic, ACraftPassedAndBehindFadesOutInFourSecondsAndIsRescheduled)
{
    auto traffic = onlyKinds ({});
    CraftTraffic::Craft craft;
    craft.kind = 2;
    craft.live = true;
    craft.fade = 1.0;
    // The clock starts at 0, so a meeting time of -1 is already past; together with the place
    // behind the ship this lets the fade start with the first step.
    craft.meetTime = -1.0;
    craft.start[2] = -2.6; // 2.6 km behind the ship, standing
    craft.members = craftMembers (craftKindParams[2], 7.0, 0.0);
    traffic.crafts[2] = craft;
    // 78 steps are 3.9 s, which leaves 1 - 3.9 / 4 = 0.025 of the fade.
    for (int i = 0; i < 78; ++i)
        traffic.step (ship(), 0.05);
    ASSERT_TRUE (traffic.crafts[2].live);
    EXPECT_TRUE (traffic.crafts[2].leaving);
    EXPECT_NEAR (traffic.crafts[2].fade, 0.025, 1e-9);
    for (int i = 0; i < 3; ++i) // 4 s from full fade, give or take a step's rounding
        traffic.step (ship(), 0.05);
    EXPECT_FALSE (traffic.crafts[2].live);
    // The new time is drawn from the moment the craft went, which may be a step or two before the
    // present clock; the 0.1 s allows for that. The wait for this kind lies between 360 and 520 s.
    EXPECT_GE (traffic.nextSpawn[2], traffic.clock - 0.1 + 360.0);
    EXPECT_LE (traffic.nextSpawn[2], traffic.clock + 520.0);
}

TEST (CraftAvoidance, ClearanceOfShapesAgainstTheHull)
{
    const ShipSample ship { 1.0, 0.2, -3.0, std::sin (0.7), std::cos (0.7) };
    const double none[3] = { 0.0, 0.0, 0.0 };
    // Turns metres in the ship's own axes into a world position in kilometres. Forward is (sinH,
    // cosH) in x and z, and side is (cosH, -sinH), so the expected distances hold at any heading.
    const auto sphere = [&] (double forward, double up, double side, double r) {
        WorldShape s;
        s.a[0] = ship.x + (forward * ship.sinH + side * ship.cosH) / 1000.0;
        s.a[1] = ship.y + up / 1000.0;
        s.a[2] = ship.z + (forward * ship.cosH - side * ship.sinH) / 1000.0;
        s.radius = r;
        return s;
    };
    // A centre inside the hull counts as distance 0, so the clearance is minus the radius.
    EXPECT_NEAR (craftClearance ({ sphere (0, 0, 0, 5) }, none, ship), -5.0, 1e-9);      // at the cabin
    EXPECT_NEAR (craftClearance ({ sphere (110, 0, 0, 10) }, none, ship), 90.0, 1e-6);   // ahead of the bow at +10
    EXPECT_NEAR (craftClearance ({ sphere (0, 40, 0, 2) }, none, ship), 10.0, 1e-6);     // above the roof at +28
    // A point off the corner at stern -55, keel -10 and side 14: the gaps of 3, 4 and 12 m combine
    // to sqrt(9 + 16 + 144) = 13.
    EXPECT_NEAR (craftClearance ({ sphere (-55 - 3, -10 - 4, 14 + 12, 0) }, none, ship), 13.0, 1e-6);
    // With no shapes there is nothing to touch, and the result is a large finite number.
    EXPECT_EQ (craftClearance ({}, none, ship), 1e9);

    // A capsule crossing the box from end to end.
    WorldShape capsule = sphere (-200, 5, 3, 6);
    const WorldShape far = sphere (200, 5, 3, 6);
    std::copy (far.a, far.a + 3, capsule.b);
    capsule.capsule = true;
    // Both ends lie far outside the box, but the axis between them runs through it, so the
    // distance is 0 less the radius of 6.
    EXPECT_NEAR (craftClearance ({ capsule }, none, ship), -6.0, 1e-6);
    // The least of several shapes; a displacement moves them all.
    const double up[3] = { 0.0, 0.1, 0.0 };
    // Raised by 100 m, the first sphere clears the roof by 67 m; the second is still over 290 m
    // away to the side, so the first decides.
    EXPECT_NEAR (craftClearance ({ sphere (0, 0, 0, 5), sphere (0, 0, 300, 1) }, up, ship), 100.0 - 28.0 - 5.0, 1e-6);
}

TEST (CraftAvoidance, EscapeFindsTheHeightThatClearsTheHull)
{
    const ShipSample ship { 0.0, 0.0, 0.0, 0.0, 1.0 };
    WorldShape s;
    s.radius = 5.0;
    const double none[3] = { 0.0, 0.0, 0.0 };
    // The result is a distance in kilometres along the given sense, positive for the downward
    // search too.
    const double up = craftEscape ({ s }, none, ship, 1.0, 12.0);
    const double down = craftEscape ({ s }, none, ship, -1.0, 12.0);
    EXPECT_NEAR (up, 0.045, 0.004 / 256 + 1e-12);   // roof 28 + radius 5 + 12
    EXPECT_NEAR (down, 0.027, 0.004 / 256 + 1e-12); // keel -10 - 5 - 12
    const double lifted[3] = { 0.0, up, 0.0 };
    // The search may miss the exact height by its tolerance of about 1.6 cm, but it has to end on
    // the clearing side. A shape that is already clear then needs exactly 0.
    EXPECT_GE (craftClearance ({ s }, lifted, ship), 12.0);
    EXPECT_EQ (craftEscape ({ s }, lifted, ship, 1.0, 12.0), 0.0);
    const std::vector<ShipSample> path (3, ship);
    const double still[3] = { 0.0, 0.0, 0.0 };
    EXPECT_EQ (craftEscapeProfile ({ s }, still, path, 1.0).size(), 3u);
}

TEST (CraftAvoidance, AMemberAboutToTouchIsMovedAtOnceByTheNeededHeight)
{
    auto traffic = onlyKinds ({});
    // Gives kind 1 the sphere whose clearance is measured; the member poses place it in the world.
    traffic.adopt (1, sphereAt (0.0, 5.0));
    CraftTraffic::Craft craft;
    craft.kind = 1;
    craft.live = true;
    // The hull reaches from -10 to 28 m with its middle at 9 m, so from 20 m the way up is
    // shorter. The sphere must rise to 28 + 5 + 12 = 45 m, which is 25 m or 0.025 km.
    craft.start[1] = 0.020; // 20 m up, inside the hull: above its middle
    craft.members = craftMembers (craftKindParams[1], 3.0, 0.0);
    craft.members[0].phase = 0.0;
    traffic.crafts[1] = craft;
    traffic.step (ShipNow {}, 0.05);
    const auto& m = traffic.crafts[1].members[0];
    EXPECT_TRUE (m.avoiding);
    EXPECT_EQ (m.verticalSense, 1.0);
    EXPECT_GE (m.displacement[1], 0.0249);
    const auto pose = memberPose (traffic.crafts[1], m, traffic.clock);
    const double none[3] = { 0.0, 0.0, 0.0 };
    // The pose already contains the displacement, so none is passed here; adding it again would
    // count the move twice.
    EXPECT_GE (craftClearance (memberShapes (traffic.slots, 1, pose, traffic.clock), none, standingShip()[0]), 11.99);
}

TEST (CraftAvoidance, AMemberWellClearNeverManoeuvres)
{
    auto traffic = onlyKinds ({});
    traffic.adopt (1, sphereAt (0.0, 30.0));
    CraftTraffic::Craft craft;
    craft.kind = 1;
    craft.live = true;
    craft.start[0] = 1.5; // 1.5 km to the side, standing
    craft.members = craftMembers (craftKindParams[1], 3.0, 0.0);
    traffic.crafts[1] = craft;
    for (int i = 0; i < 200; ++i)
        traffic.step (ShipNow {}, 0.05);
    const auto& m = traffic.crafts[1].members[0];
    EXPECT_FALSE (m.avoiding);
    // Exact zeros: a member that is never in danger must not drift by even a rounding error.
    EXPECT_EQ (m.displacement[0], 0.0);
    EXPECT_EQ (m.displacement[1], 0.0);
    // At 1500 m to the side, less the half width of 14 m and the radius of 30 m, some 1456 m
    // remain.
    EXPECT_GT (m.closestClearance, 1000.0);
}

TEST (CraftAvoidance, AManoeuvreEndsNoSoonerThanTwoAndAHalfSecondsAfterClearingByHalfAgainTheWanted)
{
    auto traffic = onlyKinds ({});
    traffic.adopt (1, sphereAt (0.0, 5.0));
    CraftTraffic::Craft craft;
    craft.kind = 1;
    craft.live = true;
    craft.start[0] = 0.006; // 6 m to the right of the cabin, inside the hull
    craft.members = craftMembers (craftKindParams[1], 3.0, 0.0);
    traffic.crafts[1] = craft;
    ShipNow standing;
    standing.speed = 0.0;
    const double wanted = craftAvoidParams[1].clearance;
    // -1 stands for "not yet", which the clock can never read, as it starts at 0 and only grows.
    double clearSince = -1.0, ended = -1.0;
    bool started = false;
    for (int i = 0; i < 2400 && ended < 0.0; ++i)
    {
        traffic.step (standing, 0.05);
        const auto& m = traffic.crafts[1].members[0];
        started = started || m.avoiding;
        // A dip below one and a half times the wanted clearance restarts the count, so clearSince
        // marks the start of the last unbroken clear stretch.
        if (m.closestClearance < 1.5 * wanted)
            clearSince = -1.0;
        else if (clearSince < 0.0)
            clearSince = traffic.clock;
        if (started && ! m.avoiding)
            ended = traffic.clock;
    }
    ASSERT_TRUE (started);
    ASSERT_GT (ended, 0.0);
    ASSERT_GT (clearSince, 0.0);
    EXPECT_GE (ended - clearSince, 2.5 - 1e-9);
    // Two steps of 0.05 s are allowed for noticing the end of the wait.
    EXPECT_LE (ended - clearSince, 2.5 + 0.1);
    EXPECT_GT (traffic.crafts[1].members[0].displacement[0], 0.0); // it slid away on its own side
}
