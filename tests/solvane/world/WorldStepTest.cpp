// The world step through the world object, as the host drives it.
#include "solvane/world/Hash.h"
#include "solvane/world/SolvaneDrive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

using namespace tonewell::solvane;

namespace
{
// Default options and a default-constructed scene maker: every world in this suite begins from the
// same inputs, which the run-to-run comparisons rely on.
std::unique_ptr<SolvaneDrive> makeWorld()
{
    return std::make_unique<SolvaneDrive> (SolvaneView::Options {}, SceneMaker {});
}

// FNV-1a over everything a step moves.
struct Fingerprint
{
    std::uint64_t h = 1469598103934665603ull;
    // Hashes the bytes of the object, so two values count as equal only when they are identical
    // bit for bit: 0.0 and -0.0 differ. A type with padding or pointers would bring in bytes that
    // are not part of its value. Returns itself so that calls can be chained.
    template <typename T> Fingerprint& add (const T& v)
    {
        const auto* p = reinterpret_cast<const unsigned char*> (&v);
        for (size_t i = 0; i < sizeof v; ++i)
            h = (h ^ p[i]) * 1099511628211ull;
        return *this;
    }
};

// The order and the type of the fields are part of the result. Adding, dropping, moving or
// retyping one changes the number recorded in TwoTenMinuteRunsOfOneScriptEndInOneState, even when
// the world itself evolves as before.
std::uint64_t fingerprint (const SolvaneView& v)
{
    Fingerprint f;
    f.add (v.clock).add (v.shipX).add (v.shipZ).add (v.heading).add (v.turnRate).add (v.roll).add (v.pitch).add (v.yawShake);
    f.add (v.stormEase).add (v.climb).add (v.speed).add (v.routeD).add (v.flashA.x).add (v.flashA.strength).add (v.flashB.x);
    f.add (v.boltA).add (v.boltB).add (v.flashCount).add (v.strokeCount).add (v.strokeState).add (v.hitEnvelope);
    f.add (v.station.x).add (v.station.alpha).add (v.plume.x).add (v.plume.strength).add (v.wheelAngle).add (v.bankShown);
    f.add (v.letterDrum.position).add (v.sharpDrum.position).add (v.phenomenonWeights).add (v.level);
    // Containers are walked element by element, as hashing the container object itself could take
    // in addresses instead of contents.
    for (const auto& c : v.corridorGrid)
        f.add (c);
    for (const auto& [j, p] : v.stations)
        f.add (j).add (p);
    for (const auto& c : v.traffic.crafts)
    {
        f.add (c.live).add (c.meetTime).add (c.start).add (c.heading).add (c.fade);
        for (const auto& m : c.members)
            f.add (m.displacement).add (m.yaw).add (m.escapeVelocity);
    }
    f.add (v.traffic.spawned).add (v.traffic.nextSpawn);
    return f.h;
}

// Ten minutes of channel changes, steering, wheel drags, playing and uneven frames.
std::uint64_t scriptedTenMinutes()
{
    auto w = makeWorld();
    w->setLit (true);
    auto& shared = w->shared();
    double t = 0.0;
    // The loop runs on simulated time, not on a number of steps. Seven steps add 0.033 + 6 ×
    // 0.0167 = 0.1332 s, so 600 s take about 31,500 of them.
    for (int i = 0; t < 600.0; ++i)
    {
        const double dt = i % 7 == 0 ? 0.033 : 0.0167;
        // The gear changes every 150 s: 1, 2, 1, 2 over the ten minutes.
        w->setGear (1 + (int) (t / 150.0) % 2);
        w->setSteer (t > 100 && t < 110 ? 0.8f : 0.0f);
        w->setHold (t > 400 && t < 430);
        shared.dragActive = t > 200 && t < 205;
        // Written on every pass, also while no drag is active: -2000 at t = 0, and from about 0 to
        // 50 degrees during the drag.
        shared.dragAngle = (float) (10.0 * (t - 200.0));
        // One loud peak, then two faint ones, 40 steps apart: a loud one comes about every 2.3 s.
        if (i % 40 == 0)
            w->hear (i % 120 == 0 ? 0.4f : 0.01f, 1.0f);
        // A new tuner reading about every 9.5 s; the note climbs by one and wraps from 11 to 0.
        if (i % 500 == 0)
        {
            shared.tunerNote = (i / 500) % 12;
            shared.tunerCents = -12.5f;
            shared.tunerPending = true;
        }
        w->step (dt);
        t += dt;
    }
    // Makes sure the script really set off flashes and strokes; without them the fingerprint would
    // say nothing about that part of the step.
    EXPECT_GT (w->state().flashCount, 10);
    EXPECT_GT (w->state().strokeCount, 10);
    return fingerprint (w->state());
}
} // namespace

TEST (WorldStep, AStepOfZeroMovesNothingButStillPublishes)
{
    auto w = makeWorld();
    w->setGear (1);
    for (int i = 0; i < 100; ++i)
        w->step (0.05);
    const auto before = fingerprint (w->state());
    // Values the step has to overwrite: had it returned early on a zero dt, the -1 and the 1234
    // would still be there and the checks below would fail.
    w->shared().cabinFlash = -1.0f;
    w->shared().wheelAngle = 1234.0f;
    w->step (0.0);
    EXPECT_EQ (fingerprint (w->state()), before);
    EXPECT_GE (w->shared().cabinFlash.load(), 0.0f);
    EXPECT_EQ (w->shared().wheelAngle.load(), (float) w->state().wheelAngle);
    EXPECT_NEAR (w->shared().stormShare.load(), (float) w->state().stormEase, 1e-7);
}

TEST (WorldStep, AHardPickAfterSilenceStrikesOnceAndNotAgainWithinFourteenHundredths)
{
    auto w = makeWorld();
    w->setLit (true);
    // Each round hears one peak and then steps 0.02 s, so a count of n stands for n × 0.02 s.
    const auto steps = [&] (int n, float peak) {
        for (int i = 0; i < n; ++i)
        {
            w->hear (peak, 1.0f);
            w->step (0.02);
        }
    };
    steps (50, 0.0f);
    EXPECT_EQ (w->state().flashCount, 0);
    steps (1, 0.25f); // -12 dB after silence
    EXPECT_EQ (w->state().flashCount, 1);
    EXPECT_EQ (w->shared().cabinFlash.load() > 0.0f, true);
    steps (2, 0.0f);
    steps (1, 0.25f); // loud again 0.06 s later: too soon
    steps (2, 0.0f);
    EXPECT_EQ (w->state().flashCount, 1);
    steps (10, 0.0f);
    // 16 steps after the first strike, that is 0.32 s, and 13 steps after the peak that came too
    // soon.
    steps (1, 0.25f);
    EXPECT_EQ (w->state().flashCount, 2);

    // Nothing is heard while the host does not listen.
    w->setLit (false);
    steps (30, 0.0f);
    // Far louder than the 0.25 that struck before, and after 0.6 s of silence, so only the unlit
    // state can keep it from striking.
    steps (1, 0.9f);
    EXPECT_EQ (w->state().flashCount, 2);
}

TEST (WorldStep, ThePlumeRisesHoldsAndFadesOverItsHundredAndThirtySeconds)
{
    auto w = makeWorld();
    auto& v = w->state();
    double start = -1.0;
    // 1700 steps of 0.05 s cover 85 s, a little more than the latest start. If no eruption comes,
    // start stays -1 and the assertion on 40 stops the test.
    for (int i = 0; i < 1700 && start < 0.0; ++i) // the first eruption comes 40 to 80 s in
    {
        w->step (0.05);
        // A negative age means no eruption yet. The start is worked out from the age, since the
        // eruption may have begun part way through the step.
        if (v.plume.age >= 0.0)
            start = v.clock - v.plume.age;
    }
    ASSERT_GE (start, 40.0);
    ASSERT_LE (start, 80.0);
    struct Case { double age, strength; };
    for (const auto& c : { Case { 0.0, 0.0 }, Case { 2.5, 1.0 }, Case { 60.0, 1.0 }, Case { 110.0, 0.5 }, Case { 130.0, 0.0 },
                           Case { 200.0, 0.0 } })
    {
        // The clock is moved directly instead of stepping through the whole eruption: for age 2.5
        // it goes to start + 2.49 and the step of 0.01 lands on 2.5. The first case moves it
        // backwards, so the strength has to follow from the clock and not from the steps taken.
        v.clock = start + c.age - 0.01;
        w->step (0.01);
        EXPECT_NEAR (v.plume.strength, c.strength, 1e-6) << c.age;
    }
}

TEST (WorldStep, TwoTenMinuteRunsOfOneScriptEndInOneState)
{
    const auto first = scriptedTenMinutes();
    // The second run happens in the same process, so state left behind by the first in a static or
    // global would show up here.
    EXPECT_EQ (first, scriptedTenMinutes());
    // The state this script ended in when it was recorded: a build or machine on which the
    // world evolves differently (platform maths, contracted multiply-adds) fails here.
    // Record it anew only when the world's behaviour is changed on purpose.
    EXPECT_EQ (first, 0x21a4cc98c74ed039ull) << std::hex << first;
}

TEST (WorldStep, ExponentialEasingEndsAlikeWhateverTheStepSize)
{
    const auto afterOneSecond = [] (int steps) {
        auto w = makeWorld();
        // The hold is on while the world settles, so it settles parked, and is let go only
        // afterwards. The second that is measured then starts from speed 0 in the storm with gear
        // 2 already chosen.
        w->setHold (true);
        w->settle (1, false); // storm, parked: speed 0
        w->setGear (2);
        w->setHold (false);
        for (int i = 0; i < steps; ++i)
            w->step (1.0 / steps);
        return std::make_pair (w->state().speed, w->state().stormEaseA);
    };
    const auto a = afterOneSecond (20), b = afterOneSecond (50);
    // The speed closes in on 0.034 with a time constant of 1.5 s, reaching about 0.01654 after one
    // second. A plain factor of 1 - dt / 1.5 for each step would leave 0.508 of the gap after 20
    // steps and 0.511 after 50, against the exact 0.513, so the tolerance admits only a true
    // exponential.
    EXPECT_NEAR (a.first, 0.034 * (1.0 - std::exp (-1.0 / 1.5)), 1e-12);
    EXPECT_NEAR (a.first, b.first, 1e-12);
    EXPECT_NEAR (a.second, std::exp (-2.0), 1e-12);
    EXPECT_NEAR (a.second, b.second, 1e-12);
}

TEST (WorldStep, TheIdleDrumsShowNineThenZeroAndASharpTurnsOnlyTheSharpDrum)
{
    auto w = makeWorld();
    auto& v = w->state();
    w->step (0.05);
    EXPECT_EQ (v.shownNote, 9);
    EXPECT_EQ (v.letterDrum.target, 6); // A: the sixth natural letter from C
    for (int i = 0; i < 60; ++i)
        w->step (0.05);
    EXPECT_EQ (v.shownNote, 0);
    EXPECT_EQ (v.letterDrum.target, 1);

    auto& shared = w->shared();
    // Notes 0 and 1 are C and C sharp. They share a letter, so between these two readings only the
    // sharp drum may get a new target.
    shared.tunerNote = 0;
    shared.tunerCents = 3.0f;
    shared.tunerPending = true;
    w->step (0.05);
    const int letter = v.letterDrum.target, sharp = v.sharpDrum.target;
    shared.tunerNote = 1;
    shared.tunerPending = true;
    w->step (0.05);
    EXPECT_EQ (v.letterDrum.target, letter);
    EXPECT_EQ (v.sharpDrum.target, (sharp + 1) % 8);
    // A reading without a note blanks both drums.
    shared.tunerNote = -1;
    shared.tunerPending = true;
    w->step (0.05);
    // Compared modulo 8, so a drum that reached its blank by counting on past 7 passes as well.
    EXPECT_EQ (v.letterDrum.target % 8, 0);
    EXPECT_EQ (v.sharpDrum.target % 8, 0);
    for (int i = 0; i < 100; ++i)
        w->step (0.05);
    EXPECT_NEAR (v.letterDrum.position, v.letterDrum.target, 0.01); // the springs settle
}

TEST (WorldStep, TheWheelHeldAtFortyFiveDegreesTurnsTheShipAtAboutAThirteenth)
{
    for (const int gear : { 1, 2 })
    {
        auto w = makeWorld();
        w->settle (gear, false);
        auto& shared = w->shared();
        shared.dragAngle = 0.0f;
        shared.dragActive = true;
        // One step with the drag at 0 degrees comes first, so the 45 below is a movement made
        // during the drag and not the angle at which it began.
        w->step (0.02);
        shared.dragAngle = 45.0f;
        for (int i = 0; i < 500; ++i)
            w->step (0.02);
        EXPECT_NEAR (w->state().wheelAngle, 45.0, 1e-9);
        // After 10 s of holding, the wheel has to match the drag almost exactly, while the turn
        // rate may lie anywhere from 0.11 to 0.15, in either gear.
        EXPECT_NEAR (w->state().turnRate, 0.13, 0.02) << "gear " << gear;
        shared.dragActive = false;
        w->step (0.02);
        EXPECT_FALSE (w->state().wheelHeld);
    }
}

TEST (WorldStep, TheShipFollowsItsRouteOverAnHour)
{
    auto w = makeWorld();
    auto& v = w->state();
    double worst = 0.0;
    for (int i = 0; i < 72000; ++i)
    {
        w->step (0.05);
        const auto p = v.routeAt (v.routeD);
        // Keeps the largest distance from the route over the whole hour, so a short excursion
        // counts even if the ship is back on the route at the end.
        worst = std::max (worst, std::hypot (v.shipX - p.x, v.shipZ - p.z));
    }
    EXPECT_NEAR (v.routeD, 3600.0, 60.0);
    EXPECT_LT (worst, 0.5);
    // An hour covers about 3600 route units of 0.034 km, some 122 km, which at 22 km a station
    // gives five or six.
    EXPECT_GE (v.stations.size(), 5u); // a station about every 22 km
    // The route runs through the corridor map; its far corners lie beyond the band.
    EXPECT_LT (*std::min_element (v.corridorGrid.begin(), v.corridorGrid.end()), 0.2);
    EXPECT_EQ (*std::max_element (v.corridor.begin(), v.corridor.end()), 255);
}

TEST (WorldStep, PredictionsRepeatAndStartAtTheShip)
{
    auto w = makeWorld();
    for (int i = 0; i < 200; ++i)
        w->step (0.05);
    const auto& v = w->state();
    const auto now = v.shipNow();
    const auto a = now.predict(), b = now.predict();
    // 721 rows of four values: time, x, z and heading. The last row starts at index 2880 with time
    // 360, so rows are half a second apart. Asserted first because the checks below index into it.
    ASSERT_EQ (a.size(), 2884u);
    EXPECT_EQ (a, b);
    EXPECT_EQ (a[0], 0.0);
    EXPECT_EQ (a[1], v.shipX);
    EXPECT_EQ (a[2], v.shipZ);
    EXPECT_EQ (a[3], v.heading);
    EXPECT_EQ (a[2880], 360.0);
}

TEST (WorldStep, TheLevelSetterClampsAndReportsChanges)
{
    auto w = makeWorld();
    auto& v = w->state();
    std::vector<int> reported;
    v.onLevel = [&reported] (int level) { reported.push_back (level); };
    v.setLevel (-4);
    v.setLevel (9);
    v.setLevel (3);
    EXPECT_EQ (v.level, 3);
    // One report for three calls: -4 clamps to the level already set, 9 clamps to 3 and is
    // reported, and setting 3 again changes nothing.
    EXPECT_EQ (reported, (std::vector<int> { 3 }));
}

TEST (WorldStep, StationsStandBesideTheRouteNeverOnIt)
{
    auto w = makeWorld();
    auto& v = w->state();
    for (int i = 0; i < 36000; ++i) // half an hour: a station about every 11 minutes
    {
        w->step (0.05);
        ASSERT_GE (v.station.alpha, 0.0);
        ASSERT_LE (v.station.alpha, 1.0);
    }
    ASSERT_GE (v.stations.size(), 3u);
    for (const auto& [j, p] : v.stations)
    {
        // Clear of the route for 700 units either side of the station's own place on it.
        const std::uint32_t h = uhash ((std::uint32_t) (j + 1000));
        // Works out the station's place on the route from its number and hash, so it has to agree
        // with the world's own placement. The hash byte adds 0 to 8 km: station 1 lies between 28
        // and 36 km, which divided by 0.034 is about 824 to 1059 route units.
        const double at = (8.0 * ((h >> 8) & 255u) / 255.0 + 22.0 * j + 6.0) / 0.034;
        double nearest = 1e9;
        // The window is much wider than the stretch beside the station, so a route that bends back
        // towards it is caught too.
        for (double u = at - 700.0; u <= at + 700.0; u += 2.0)
        {
            const auto r = v.routeAt (u);
            nearest = std::min (nearest, std::hypot (r.x - p[0], r.z - p[2]));
        }
        EXPECT_GE (nearest, 2.5 - 0.05) << "station " << j;
        EXPECT_LT (nearest, 8.5) << "station " << j;
        EXPECT_GE (p[1], 0.25);
        EXPECT_LE (p[1], 0.55);
    }
}
