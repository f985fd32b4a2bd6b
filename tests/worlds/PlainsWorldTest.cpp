/*
 * Exercises one driving world from outside: position wrapping, relic placement and collision,
 * steering, hearing, glow and terrain height. Tests that move the vehicle build a world of their
 * own, because a step rewrites position, eye, pitch and clock, while tests that read finished
 * terrain share one generated instance. Relic positions are looked up through relicAt and the
 * vehicle is then set down relative to them, so placement comes before any step. Worlds that were
 * never generated serve as a baseline in which no terrain removes relics.
 */
#include "worlds/WorldHash.h"
#include "worlds/plains/PlainsDrive.h"
#include "worlds/plains/PlainsWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using tonewell::brasslark::PlainsDrive;
using tonewell::brasslark::PlainsWorld;
using tonewell::brasslark::Relic;

namespace
{
// One generated world shared by the tests that only read its terrain.
const PlainsWorld& generatedWorld()
{
    // The static is filled on the first call, so generation is paid for once, and the pointer it
    // holds keeps the returned reference valid for the tests that follow.
    static const auto world = [] {
        auto w = std::make_unique<PlainsWorld> (3);
        w->generate();
        return w;
    }();
    return *world;
}

// The first cell along a row whose relic is of the kind asked for (no terrain test).
Relic firstRelicOfKind (const PlainsWorld& w, int kind)
{
    Relic r;
    // 1250 cells of 532 m make up the 665000 m of the world, so this covers a whole row. A miss
    // records a failure without stopping the test, and the caller then goes on with whatever r
    // holds.
    for (int i = 0; i < 1250; ++i)
        if (w.relicAt (i, 17, r) && r.kind == kind)
            return r;
    ADD_FAILURE() << "no relic of kind " << kind;
    return r;
}

TEST (PlainsWorld, StepOfZeroKeepsPlaceHeadingAndClockButSetsEyeAndPitch)
{
    PlainsWorld w (3);
    w.generate();
    w.x = 200000.0;
    w.z = 150000.0;
    w.heading = 1.1;
    w.clock = 12.5;
    // Eye and pitch start at values that the checks below reject, so the test passes only if the
    // step has written both, even with no time elapsing.
    w.eye = 0.0;
    w.pitch = 0.5;
    w.step (0.0);
    EXPECT_EQ (w.x, 200000.0);
    EXPECT_EQ (w.z, 150000.0);
    EXPECT_EQ (w.heading, 1.1);
    EXPECT_EQ (w.clock, 12.5);
    const double ground = w.heightAt (w.x, w.z, 0.0f);
    EXPECT_GE (w.eye, ground + 1.2);
    EXPECT_LE (std::fabs (w.pitch), 0.17);
    EXPECT_NE (w.pitch, 0.5);
}

TEST (PlainsWorld, PositionsWrapIntoTheWorld)
{
    struct Case { double x, expected; };
    // -0.25 + 665000 = 664999.75 and 665000.5 - 665000 = 0.5. The range is half open, so 665000
    // itself must come back as 0.
    for (const auto& c : { Case { -0.25, 664999.75 }, Case { 665000.5, 0.5 }, Case { 12.0, 12.0 } })
    {
        PlainsWorld w (2);
        w.x = c.x;
        w.z = 1000.0;
        w.step (0.0);
        EXPECT_NEAR (w.x, c.expected, 1e-6) << c.x;
        EXPECT_GE (w.x, 0.0);
        EXPECT_LT (w.x, 665000.0);
    }
}

TEST (PlainsWorld, VehicleIsPushedOutOfARelicOntoItsMargin)
{
    PlainsWorld w (3);
    const Relic lander = firstRelicOfKind (w, 2);
    // The distance expected below rests on this size: 3.2 plus 1.5 of margin is 4.7. With another
    // size the later checks would mean nothing, hence the assert.
    ASSERT_FLOAT_EQ (lander.size, 3.2f);
    // The offset (0.6, -0.8) has length 1, so it doubles as the unit direction: pushed out to 4.7
    // m it becomes (2.82, -3.76).
    w.x = lander.x + 0.6;
    w.z = lander.z - 0.8; // 1 m from the centre
    w.step (0.0);
    // 4.7 to the float precision of the relic's size.
    EXPECT_NEAR (std::hypot (w.x - lander.x, w.z - lander.z), 4.7, 1e-6);
    // The push keeps the direction from the centre.
    EXPECT_NEAR ((w.x - lander.x) / 4.7, 0.6, 1e-6);
}

// Heading after half a second, driving north (-z) towards a relic `ahead` metres away and
// `side` metres to the right of the path.
double headingPast (double ahead, double side, float steer)
{
    PlainsWorld w (3);
    const Relic r = firstRelicOfKind (w, 0);
    w.x = r.x - side;
    w.z = r.z + ahead;
    // Ten steps of 0.05 s last half a second, well inside the 1.5 s during which a fresh lastSteer
    // keeps the autopilot's share at 0.
    w.lastSteer = w.clock; // the autopilot stays out
    w.steer = steer;
    for (int i = 0; i < 10; ++i)
        w.step (0.05);
    return w.heading;
}

TEST (PlainsWorld, SwervesAwayFromARelicAheadWhateverThePlayerSteers)
{
    for (const float steer : { 0.0f, 0.3f, -0.3f })
    {
        // 200 m ahead is beyond the avoidance's reach: the player's steering alone.
        const double unhindered = headingPast (200.0, 2.0, steer);
        // Heading grows to the right, so dodging a relic on the right gives a smaller heading.
        // Comparing with the same steering far from the relic isolates the avoidance from the
        // player's own turn.
        EXPECT_LT (headingPast (60.0, 2.0, steer), unhindered - 0.01) << "relic to the right, steering " << steer;
        EXPECT_GT (headingPast (60.0, -2.0, steer), unhindered + 0.01) << "relic to the left, steering " << steer;
    }
}

TEST (PlainsWorld, AutopilotFadesBackBetweenOneAndAHalfAndFourAndAHalfSeconds)
{
    PlainsWorld w (3);
    // Any non-zero steering stamps lastSteer with the clock as it stands after the step, which is
    // what restarts the wait.
    w.steer = 0.5f;
    w.step (0.05);
    EXPECT_DOUBLE_EQ (w.lastSteer, w.clock);

    struct Case { double since, take; };
    // The share rises linearly as (since - 1.5) / 3, held to 0..1: after 3.0 s it is 1.5 / 3 =
    // 0.5.
    for (const auto& c : { Case { 0.0, 0.0 }, Case { 1.5, 0.0 }, Case { 3.0, 0.5 }, Case { 4.5, 1.0 }, Case { 9.0, 1.0 } })
    {
        w.lastSteer = w.clock - c.since;
        EXPECT_NEAR (w.autopilotTake(), c.take, 1e-12) << c.since;
    }
}

TEST (PlainsWorld, HearingMapsMinusFiftyToMinusTwelveDecibels)
{
    struct Case { float dB, attack, rise, pulse; };
    // Rise is (dB + 50) / 38 held to 0..1, so -31 dB gives 19 / 38 = 0.5 and -6 dB stays at 1. The
    // attack is an amplitude ratio: 10^0.2 is 4 dB and gives no pulse, 10^0.8 is 16 dB and gives a
    // full one.
    for (const auto& c : { Case { -50.0f, 1.0f, 0.0f, 0.0f }, Case { -31.0f, 1.0f, 0.5f, 0.0f },
                           Case { -12.0f, 1.0f, 1.0f, 0.0f }, Case { -6.0f, std::pow (10.0f, 0.2f), 1.0f, 0.0f },
                           Case { -6.0f, std::pow (10.0f, 0.8f), 1.0f, 1.0f } })
    {
        PlainsDrive d (3);
        // The level goes in as an amplitude, so decibels are divided by 20: -50 dB becomes about
        // 0.0032. The state is read after a step has followed the call.
        d.hear (std::pow (10.0f, c.dB / 20.0f), c.attack);
        d.step (0.01);
        EXPECT_NEAR (d.state().rise, c.rise, 1e-5) << c.dB;
        EXPECT_NEAR (d.state().pulse, c.pulse, 1e-5) << c.dB << " dB, attack " << c.attack;
    }
}

TEST (PlainsWorld, GlowTargetsFollowTheGearsPlaceBelowTheTop)
{
    // Glow depends on the distance from the top gear: 1 at the top, 0.6 one below, 0.25 two below.
    // Gear 2 is therefore at 0.6 with three gears but at 1 with two.
    PlainsWorld two (2), three (3);
    EXPECT_FLOAT_EQ (three.glowFor (3, true), 1.0f);
    EXPECT_FLOAT_EQ (three.glowFor (2, true), 0.6f);
    EXPECT_FLOAT_EQ (three.glowFor (1, true), 0.25f);
    EXPECT_FLOAT_EQ (three.glowFor (3, false), 0.0f);
    EXPECT_FLOAT_EQ (two.glowFor (2, true), 1.0f);
    EXPECT_FLOAT_EQ (two.speedFor (3, true), 12.4f);
}

TEST (PlainsWorld, RelicCellsAboveTheHashLimitAreEmptyWithoutAskingTheTerrain)
{
    const PlainsWorld fresh (3);
    int empty = 0, full = 0;
    Relic r;
    for (int i = -40; i < 40; ++i)
    {
        // The % operator keeps the sign of a negative column, so 1250 is added before the second
        // remainder: -40 becomes 1210. The hash takes the wrapped column, while the relic keeps
        // the unwrapped one in cellX and in its position.
        const int c = ((i % 1250) + 1250) % 1250;
        const bool hashed = tonewell::worlds::hcell (c, 5, 50) <= 0.65f;
        EXPECT_EQ (fresh.relicAt (i, 5, r), hashed) << i;
        if (hashed)
        {
            ++full;
            EXPECT_EQ (r.cellX, i);
            // A relic stays within the middle 60 percent of its cell; in column 0 that is 106.4 m
            // to 425.6 m.
            EXPECT_GE (r.x, (i + 0.2) * 532.0);
            EXPECT_LE (r.x, (i + 0.8) * 532.0);
        }
        else
            ++empty;
    }
    // Both outcomes have to occur, otherwise the loop would have tested one branch alone.
    EXPECT_GT (empty, 0);
    EXPECT_GT (full, 0);
}

TEST (PlainsWorld, GeneratedRelicsKeepOutOfMountainsMesasAndCanyons)
{
    const auto& w = generatedWorld();
    // The ungenerated world says where the hash alone puts a relic. Each of those cells is asked
    // again in the generated world, and a refusal there counts as dropped. Sampling every 20th
    // cell ends at 1180, short of the wrap at 1250.
    const PlainsWorld fresh (3);
    int dropped = 0, kept = 0;
    Relic r;
    for (int j = 0; j < 60; ++j)
        for (int i = 0; i < 60; ++i)
            if (fresh.relicAt (i * 20, j * 20, r))
                (w.relicAt (i * 20, j * 20, r) ? kept : dropped)++;
    EXPECT_GT (dropped, 0);
    EXPECT_GT (kept, 0);
}

TEST (PlainsWorld, HeightRepeatsWithTheWorld)
{
    const auto& w = generatedWorld();
    // Before generation the height is 0 here, which is why the repeat test needs the generated
    // world: flat ground would repeat trivially.
    EXPECT_EQ (PlainsWorld (3).heightAt (1000.0, 2000.0, 0.0f), 0.0f);
    double lo = 1e9, hi = -1e9;
    for (int k = 0; k < 50; ++k)
    {
        const double x = 13217.0 * k + 0.37, z = 9173.0 * k + 0.61;
        const float h = w.heightAt (x, z, 0.0f);
        EXPECT_NEAR (w.heightAt (x + 665000.0, z, 0.0f), h, 1e-3) << x;
        EXPECT_NEAR (w.heightAt (x, z - 665000.0, 0.0f), h, 1e-3) << z;
        lo = std::min (lo, (double) h);
        hi = std::max (hi, (double) h);
    }
    EXPECT_GT (hi - lo, 20.0); // not a flat plain
}

TEST (PlainsWorld, ReportListsTheRelicsInRange)
{
    PlainsWorld w (3);
    const Relic wherry = firstRelicOfKind (w, 0);
    // Offsets of 30 and 40 m make a distance of exactly 50 m. The report gives relic minus
    // vehicle, hence the negative signs, and a radius of 60 includes the relic while 49 leaves it
    // out.
    w.x = wherry.x + 30.0;
    w.z = wherry.z + 40.0;
    const std::string text = w.report (60.0);
    EXPECT_NE (text.find ("wherry "), std::string::npos) << text;
    EXPECT_NE (text.find (" -30.000000 -40.000000 50.000000\n"), std::string::npos) << text;
    EXPECT_EQ (w.report (49.0), "");
}
} // namespace
