/*
 * Checks the ice terrain as data and the vehicle's motion over it. The terrain tests compare one
 * shared generated terrain with fresh instances and with itself a period of 665000 m away, on the
 * rule that everything but the lineae repeats. The motion tests each build a world or drive of
 * their own, set its public fields directly, then call step() and compare the result with numbers
 * worked out by hand. The last test redoes the shaders' float arithmetic on the processor and
 * holds it against doubles.
 */
#include "StateHash.h"

#include "worlds/ice/IceDrive.h"
#include "worlds/ice/IceWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using tonewell::tinfinch::IceDrive;
using tonewell::tinfinch::IceTerrain;
using tonewell::tinfinch::IceWorld;
using tonewell::tinfinch::Structure;

namespace
{
// Generated on the first call and kept for the rest of the run, so the tests that read it share
// the cost. It is handed out const because a change made by one test would reach the others.
const IceTerrain& generatedTerrain()
{
    static const auto terrain = [] {
        auto t = std::make_unique<IceTerrain>();
        t->generate();
        return t;
    }();
    return *terrain;
}

// A structure of a cell near (i, j) in a row, found by its hash alone.
Structure structureNear (int i, int j)
{
    Structure s;
    // A row repeats after 9500 cells of 70 m, which is 665000 m, so this loop tries each distinct
    // cell of the row once before giving up.
    for (int k = 0; k < 9500; ++k)
        if (IceTerrain::structCell (i + k, j, s))
            return s;
    // ADD_FAILURE records the failure but does not stop the test, so the caller carries on with
    // whatever the last structCell call left in s.
    ADD_FAILURE() << "no structure in row " << j;
    return s;
}

TEST (IceTerrain, GeneratesTheSameBytesEveryTime)
{
    IceTerrain other;
    other.generate();
    const auto& t = generatedTerrain();
    EXPECT_EQ (other.layers.field, t.layers.field);
    EXPECT_EQ (other.layers.gradA, t.layers.gradA);
    EXPECT_EQ (other.layers.gradB, t.layers.gradB);
    EXPECT_EQ (other.layers.detail, t.layers.detail);
    // Comparing two terrains only shows that they agree within one run. The fixed hash also holds
    // the bytes steady between runs, and it takes in gradScale, which the comparisons above leave
    // out. A deliberate change to the generated bytes needs a new constant here.
    const auto hash = tonewell::worlds::test::StateHash().add (t.layers.field).add (t.layers.gradA)
                          .add (t.layers.gradB).add (t.layers.detail).add (t.layers.gradScale).value();
    EXPECT_EQ (hash, 7182024445080250515ull);
    for (float s : t.layers.gradScale)
        EXPECT_GT (s, 0.0f);
}

TEST (IceTerrain, RepeatsEvery665000MetresExceptTheLineae)
{
    const auto& t = generatedTerrain();
    // A terrain that was never generated answers with flat ground instead of failing.
    EXPECT_EQ (IceTerrain().heightAt (100.0, 200.0, 0.0f), 0.0f);
    int lineaeDiffer = 0;
    for (int k = 0; k < 60; ++k)
    {
        // The largest x is 11117 * 59 + 0.3 = 655903.3, so the unshifted samples stay inside one
        // period and the shifted ones fall outside it.
        const double x = 11117.0 * k + 0.3, z = 7919.0 * k + 0.8;
        for (const float dist : { 0.0f, 500.0f, 1500.0f })
        {
            // The lineae are part of the height but do not repeat, so they are taken off at each
            // place before the heights are compared.
            const double h = t.heightAt (x, z, dist) - t.lineaeAt (x, z);
            const double hx = t.heightAt (x + 665000.0, z, dist) - t.lineaeAt (x + 665000.0, z);
            const double hz = t.heightAt (x, z - 665000.0, dist) - t.lineaeAt (x, z - 665000.0);
            EXPECT_NEAR (hx, h, 2e-3) << x << ", " << z << " at " << dist;
            EXPECT_NEAR (hz, h, 2e-3) << x << ", " << z << " at " << dist;
        }
        // Guards the exception itself: if the lineae repeated too, the subtraction above would
        // hide it and the test would prove less than its name says.
        if (std::fabs (t.lineaeAt (x, z) - t.lineaeAt (x + 665000.0, z)) > 0.01)
            ++lineaeDiffer;
    }
    EXPECT_GT (lineaeDiffer, 0);
}

TEST (IceTerrain, NegativeCellsHashLikeTheirRepresentatives)
{
    // The pairs cover just below zero, exactly one period below, several periods below, and one
    // cell either side of a period's edge.
    for (const auto& [i, j] : { std::pair { -1, -1 }, { -9500, 3 }, { -123, -45678 }, { 9499, -9501 } })
    {
        Structure a, b;
        const bool hasA = IceTerrain::structCell (i, j, a);
        // Three and five periods are enough to make every index here positive: -45678 + 47500 =
        // 1822. Whether a structure exists must agree first, since the fields below mean nothing
        // for an empty cell.
        ASSERT_EQ (hasA, IceTerrain::structCell (i + 9500 * 3, j + 9500 * 5, b)) << i << ", " << j;
        if (! hasA)
            continue;
        EXPECT_EQ (a.variant, b.variant);
        EXPECT_EQ (a.radius, b.radius);
        // Only the hash is reduced to the period. The position keeps the cell asked for, so it
        // moves by 3 * 665000 = 1995000 m.
        EXPECT_NEAR (b.x - a.x, 3 * 665000.0, 1e-6);
        EXPECT_NEAR (b.z - a.z, 5 * 665000.0, 1e-6);
    }
}

TEST (IceTerrain, NoStructureStandsInTheChaos)
{
    const auto& t = generatedTerrain();
    // Never generated, so its list holds what the hash alone gives. Structures missing from the
    // other list were dropped because of the generated chaos.
    const IceTerrain fresh;
    std::vector<Structure> listed, hashed;
    int dropped = 0, kept = 0;
    // Stops at the first place where something was dropped, so 400 is only the upper limit of the
    // search.
    for (int k = 0; k < 400 && dropped == 0; ++k)
    {
        const double x = 1663.0 * k, z = 977.0 * k;
        t.structuresNear (6, x, z, listed);
        fresh.structuresNear (6, x, z, hashed);
        for (const auto& s : listed)
            EXPECT_LE (t.chaosMaskAt (s.x, s.z), 0.02) << s.x << ", " << s.z;
        kept += (int) listed.size();
        dropped += (int) (hashed.size() - listed.size());
    }
    EXPECT_GT (dropped, 0); // the search reached some chaos
    EXPECT_GT (kept, 0);
}

TEST (IceWorld, SnowFollowsGearAndTurbo)
{
    // Full snow belongs to the top gear with turbo, so a world built with 3 reaches 1.0 in gear 3
    // and a world built with 1 reaches it in gear 1.
    IceWorld three (3), one (1);
    EXPECT_FLOAT_EQ (three.snowFor (3, true), 1.0f);
    EXPECT_FLOAT_EQ (three.snowFor (2, true), 0.72f);
    EXPECT_FLOAT_EQ (three.snowFor (1, false), 0.0f);
    EXPECT_FLOAT_EQ (three.snowFor (3, false), 0.45f);
    EXPECT_FLOAT_EQ (one.snowFor (1, true), 1.0f);
    EXPECT_FLOAT_EQ (three.speedFor (3, true), 27.0f);

    // Gear 3 with TURBO brings the snow in with its 0.7 s easing.
    three.settle (1, false);
    three.gear = 3;
    three.turbo = true;
    // The step is as long as the time constant and the snow starts from 0, so it reaches 1 - 1/e,
    // about 0.632. A single long step must follow the exponential exactly, not a linear estimate.
    three.step (0.7);
    EXPECT_NEAR (three.snow, 1.0 - std::exp (-1.0), 1e-6);
    // Ten more seconds make about 15 time constants in all, which leaves a remainder near 2e-7.
    for (int i = 0; i < 200; ++i)
        three.step (0.05);
    EXPECT_NEAR (three.snow, 1.0f, 1e-5);
}

TEST (IceWorld, CollisionLeavesTheVehicleOnTheStructuresMargin)
{
    IceWorld w (3);
    const Structure s = structureNear (4000, 1200);
    // Starts 0.5 m from the centre, well inside the margin but not on the centre itself, so there
    // is a direction to be pushed out in.
    w.x = s.x + 0.3;
    w.z = s.z + 0.4;
    // Collisions are resolved even when no time passes, which keeps driving out of the distance
    // measured next.
    w.step (0.0);
    EXPECT_NEAR (std::hypot (w.x - s.x, w.z - s.z), s.radius + 1.5, 1e-9);
}

TEST (IceWorld, StepOfZeroMovesNothingButEmptiesWhatWasHeard)
{
    IceDrive d (3);
    d.placeAt (210000.0, 330000.0, 0.7);
    d.hear (0.5f, 9.0f);
    d.step (0.3);
    auto& w = d.state();
    // A copy, while w refers to the live state. Were both references, the comparisons below would
    // compare the state with itself.
    const auto before = w;
    // Leaves something heard waiting when the zero step comes. That step must still use it up, or
    // the same sound would count again in the next one.
    d.hear (0.9f, 20.0f);
    d.step (0.0);
    EXPECT_EQ (w.x, before.x);
    EXPECT_EQ (w.z, before.z);
    EXPECT_EQ (w.heading, before.heading);
    EXPECT_EQ (w.clock, before.clock);
    EXPECT_EQ (w.speed, before.speed);
    EXPECT_EQ (w.snow, before.snow);
    EXPECT_EQ (w.pulse, before.pulse);
    EXPECT_EQ (w.fast, before.fast);
    EXPECT_EQ (w.heardLevel, 0.0f);
    EXPECT_EQ (w.heardAttack, 0.0f);
}

TEST (IceWorld, SteeringWinsAndTheAutopilotReturnsAfterRelease)
{
    IceWorld w (3);
    w.settle (1, false);
    w.steer = 0.5f;
    w.step (0.05);
    EXPECT_DOUBLE_EQ (w.lastSteer, w.clock);
    for (int i = 0; i < 60; ++i)
        w.step (0.05);
    // Half steering turns at 12.5 degrees a second once the easing has settled, the
    // avoidance aside (none near this start).
    EXPECT_NEAR (w.yawRate, 12.5 * 3.14159265358979323846 / 180.0, 1e-3);

    w.steer = 0.0f;
    struct Case { double since, take; };
    for (const auto& c : { Case { 1.5, 0.0 }, Case { 3.0, 0.5 }, Case { 4.5, 1.0 } })
    {
        // Moves the time of the last steering back instead of stepping on, so nothing else
        // changes. The autopilot has no share at 1.5 s, half at 3 s and all of it at 4.5 s.
        w.lastSteer = w.clock - c.since;
        EXPECT_NEAR (w.autopilotTake(), c.take, 1e-12) << c.since;
    }
}

TEST (IceWorld, CrossingTheEdgeKeepsEverythingButThePlace)
{
    IceWorld w (3);
    w.settle (3, true);
    w.heading = 3.14159265358979323846 / 2.0; // east
    w.x = 665000.0 - 0.1;
    w.z = 40000.0;
    w.steer = 0.0001f; // inside the dead band: the autopilot has it
    w.lastSteer = w.clock; // and has not taken over yet
    const double odometer = w.odometer;
    w.step (0.05);
    // 664999.9 + 27 * 0.05 = 665001.25, which wraps to 1.25. The odometer counts the distance
    // driven, so it must grow by 1.35 and not jump with the place.
    EXPECT_LT (w.x, 2.0);
    EXPECT_NEAR (w.odometer - odometer, 27.0 * 0.05, 1e-6);
}

TEST (IceWorld, ReportNamesTheStructuresInRange)
{
    IceWorld w (3);
    const Structure s = structureNear (100, 300);
    // The offsets make a 3-4-5 triangle. The report gives the structure relative to the vehicle,
    // hence 3 and -4, at 5 m: a range of 5.0 lists it and 4.9 does not.
    w.x = s.x - 3.0;
    w.z = s.z + 4.0;
    const std::string text = w.report (5.0);
    EXPECT_NE (text.find (" 3.000000 -4.000000 5.000000\n"), std::string::npos) << text;
    EXPECT_EQ (w.report (4.9).find (" 3.000000 -4.000000"), std::string::npos);
}
} // namespace

namespace
{
// The shaders add float camera-relative distances to the offsets reduced on the processor.
// Far from the origin that must still land in the same cells, lines and texels as the
// processor's doubles.
TEST (IceTerrain, ShaderOffsetsKeepFloatPrecisionFarFromTheOrigin)
{
    // Near the far edge of the period, where neighbouring floats are 1/16 m apart. That is why the
    // eye is split into a whole camCell and a small camFrac.
    const double ex = 664321.37, ez = 500012.91;
    const auto u = IceTerrain::uniformsFor (ex, ez);
    const double kx = u.camCell[0], kz = u.camCell[1];
    EXPECT_EQ (kx, 664321.0);
    EXPECT_NEAR (u.camFrac[0], 0.37, 1e-6);

    // Right at a boundary float and double may round to different sides, so points within a
    // thousandth of a cell are left out.
    const auto nearBoundary = [] (double v) { return std::fabs (v - std::round (v)) < 1e-3; };
    const double dirA[2] = { 0.904752, 0.425939 }, alongA[2] = { -0.425939, 0.904752 };
    for (int k = 0; k < 400; ++k)
    {
        const float px = (float) (-800.0 + 4.0 * k + 0.123), pz = (float) (700.0 - 3.5 * k - 0.377);
        const double wx = kx + px, wz = kz + pz;

        for (int a = 0; a < 2; ++a)
        {
            const float rel = a == 0 ? px : pz;
            const double world = a == 0 ? wx : wz;
            if (! nearBoundary (world / 14.0))
            {
                // The floor is taken on small numbers and the whole base is added afterwards.
                // Adding the base first would use up the float's digits on the large part and lose
                // the fraction.
                EXPECT_EQ (std::floor (u.chaosOff[a] + rel / 14.0f) + u.chaosBase[a], std::floor (world / 14.0));
            }
            if (! nearBoundary (world / 70.0))
            {
                EXPECT_EQ (std::floor (u.structOff[a] + rel / 70.0f) + u.structBase[a], std::floor (world / 70.0));
            }
        }

        const float s = u.linOff[0] + px * (float) dirA[0] + pz * (float) dirA[1];
        const double sWorld = wx * dirA[0] + wz * dirA[1];
        if (! nearBoundary (sWorld / 1100.0))
        {
            EXPECT_EQ (std::floor (s / 1100.0f) + u.linBase[0], std::floor (sWorld / 1100.0));
            const double ds = s - (std::floor (s / 1100.0f) + 0.5f) * 1100.0f;
            EXPECT_NEAR (ds, sWorld - (std::floor (sWorld / 1100.0) + 0.5) * 1100.0, 0.01);
        }
        const float t = u.linOff[1] + px * (float) alongA[0] + pz * (float) alongA[1];
        const double tWorld = wx * alongA[0] + wz * alongA[1];
        // Compared through the sine because the offset may differ from the world value by whole
        // turns of 1600 m.
        EXPECT_NEAR (std::sin (2.0 * M_PI * t / 1600.0), std::sin (2.0 * M_PI * tWorld / 1600.0), 1e-4);

        // Layer 3 (50 m across the texture) is the most demanding: within a hundredth of
        // a texel.
        const double texel = (u.texOff[3][0] + px / 50.0f) * 1024.0;
        const double texelWorld = (wx / 50.0 + 0.23) * 1024.0;
        // The texture repeats every 1024 texels, so whole repeats are taken off and only the
        // remaining error counts.
        const double wrap = texel - texelWorld;
        EXPECT_NEAR (wrap - 1024.0 * std::round (wrap / 1024.0), 0.0, 0.01);
    }
}
} // namespace
