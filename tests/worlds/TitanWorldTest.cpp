// The titan world without GL: its textures and shore, the craft's hearing and respawn, the
// capsule glass's drops and wipers, and the constants printed for its shaders.
#include "worlds/titan/TitanDrive.h"
#include "worlds/titan/TitanPrologues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

using namespace tonewell::copperwren;

namespace
{
// One built drive for the tests that only read the textures (building takes a while).
const TitanWorld& builtWorld()
{
    // Built and settled on the first call, then kept for the rest of the run, so references into
    // its state stay valid.
    static const auto drive = [] {
        auto d = std::make_unique<TitanDrive> (3);
        d->settle (1, false);
        return d;
    }();
    return drive->state();
}

bool sameDrops (const std::vector<CapsuleGlass::Drop>& a, const std::vector<CapsuleGlass::Drop>& b)
{
    // The sizes are compared first, so memcmp cannot read past the shorter array. Comparing bytes
    // is stricter than comparing numbers: 0.0 and -0.0 would count as different.
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (CapsuleGlass::Drop)) == 0;
}

// Compares place, kind and seed exactly, with no tolerance, and in order: the same buoys in
// another order are not equal.
bool sameBuoys (const std::vector<TitanWorld::Buoy>& a, const std::vector<TitanWorld::Buoy>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x != b[i].x || a[i].z != b[i].z || a[i].kind != b[i].kind || a[i].seed != b[i].seed)
            return false;
    return true;
}
} // namespace

TEST (TitanTextures, AreByteIdenticalInEveryDriveAndStartAtTheSamePlace)
{
    const auto& first = builtWorld();
    TitanDrive second (3);
    // Put down elsewhere than the first drive and never settled, so equal textures and start
    // places cannot come from equal histories.
    second.placeAt (5000.0, 7000.0, 0.0);
    const auto& other = second.state();
    ASSERT_EQ (first.textures.noise.size(), 256u * 256u * 4u);
    EXPECT_EQ (first.textures.noise, other.textures.noise);
    EXPECT_EQ (first.textures.ripple, other.textures.ripple);
    EXPECT_EQ (first.textures.rippleRms, other.textures.rippleRms);
    EXPECT_EQ (first.startX, other.startX);
    EXPECT_EQ (first.startZ, other.startZ);
    // A fresh world starts at the chosen place, with the nearby sea clear of shore.
    EXPECT_NE (first.startX, 100000.0);
    EXPECT_LE (first.coastAt (first.startX, first.startZ - 1500.0), 0.02);
}

TEST (TitanTextures, RippleSlopesSumToZeroAndReachTheByteEnds)
{
    const auto& ripple = builtWorld().textures.ripple;
    double sumX = 0.0, sumZ = 0.0;
    bool reachesEnd = false;
    for (size_t i = 0; i < ripple.size(); i += 4)
    {
        // 127.5 is the middle of the byte range, so a byte of 0 counts as -127.5 and 255 as
        // +127.5. Dividing by 65536, the number of texels, later turns the sums into means.
        sumX += ripple[i] - 127.5;
        sumZ += ripple[i + 1] - 127.5;
        reachesEnd = reachesEnd || ripple[i] == 0 || ripple[i] == 255 || ripple[i + 1] == 0 || ripple[i + 1] == 255;
    }
    // Each slope is a sum of whole periods over the tile; only the rounding to bytes is left.
    EXPECT_LT (std::fabs (sumX / 65536.0), 0.02);
    EXPECT_LT (std::fabs (sumZ / 65536.0), 0.02);
    // At least one slope must hit 0 or 255, which shows that the encoding uses the full byte
    // range.
    EXPECT_TRUE (reachesEnd);
    EXPECT_GT (builtWorld().textures.rippleRms, 0.05);
    EXPECT_LT (builtWorld().textures.rippleRms, 0.7);
}

TEST (TitanTextures, CoastRepeatsEvery598000MetresBothWays)
{
    const auto& w = builtWorld();
    int shore = 0;
    for (int i = 0; i < 40; ++i)
    {
        // The strides spread the probes over the map, and z starts below zero so that a negative
        // coordinate is tested too.
        const double x = 1234.5 + 7919.0 * i, z = -4321.0 + 15013.0 * i;
        const double c = w.coastAt (x, z);
        EXPECT_NEAR (w.coastAt (x + 598000.0, z), c, 1e-6) << x << ", " << z;
        EXPECT_NEAR (w.coastAt (x, z - 598000.0), c, 1e-6) << x << ", " << z;
        EXPECT_GE (c, 0.0);
        EXPECT_LE (c, 1.0);
        shore += c > 0.5 ? 1 : 0;
    }
    EXPECT_GT (shore, 0); // the probes cross some shore, so the comparison means something
}

TEST (TitanDrive, SpeedsClampTheGearAndDoubleWithTurbo)
{
    TitanDrive d (3);
    EXPECT_EQ (d.gearCount(), 3);
    // Gear 9 is taken as 3 and gear -3 as 1, so a gear outside the range yields the nearest gear's
    // speed. The gear count is limited as well: asking for 6 gives 4.
    EXPECT_FLOAT_EQ (d.speedFor (9, true), 17.2f);
    EXPECT_FLOAT_EQ (d.speedFor (-3, false), 2.4f);
    EXPECT_FLOAT_EQ (TitanDrive (4).speedFor (4, true), 27.0f);
    EXPECT_EQ (TitanDrive (6).gearCount(), 4);
}

TEST (TitanDrive, RestartAtOnePlaceAndTimeGivesTheSameBuoysFieldsAndDrops)
{
    TitanDrive d (3);
    // With the wipers off, no blade can clear the drops that are compared at the end.
    d.setWipers (0);
    d.setGear (3);
    const auto runFrom = [&d] {
        // Clock and place are both reset before stepping. The same drive runs twice, so anything
        // left over from the first 90 s would show up as a difference in the second.
        d.setClock (40.0, 0.0);
        d.placeAt (210000.0, 150000.0, 0.4);
        for (int i = 0; i < 1800; ++i)
            d.step (0.05);
        // The lambda returns by value, so this is a copy and the second run cannot overwrite the
        // first result.
        return d.state();
    };
    const auto first = runFrom();
    const auto second = runFrom();
    // Two empty lists would be equal too, so the run must have produced buoys and drops.
    ASSERT_FALSE (first.buoys.empty());
    ASSERT_FALSE (first.glass.drops.empty());
    EXPECT_TRUE (sameBuoys (first.buoys, second.buoys));
    EXPECT_EQ (first.fields.size(), second.fields.size());
    EXPECT_TRUE (sameDrops (first.glass.drops, second.glass.drops));
    EXPECT_EQ (first.x, second.x);
    EXPECT_EQ (first.report (5000.0), second.report (5000.0));
}

TEST (TitanDrive, ReportListsBuoysThenFieldsWithinTheRadius)
{
    TitanDrive d (3);
    d.placeAt (210000.0, 150000.0, 0.0);
    d.setGear (3);
    for (int i = 0; i < 1200; ++i)
        d.step (0.05);
    EXPECT_EQ (d.report (0.0), "");
    // A radius of 1000 km is larger than the 598 km after which the world repeats, so nothing is
    // left out.
    const auto text = d.report (1e6);
    const auto& s = d.state();
    ASSERT_FALSE (s.buoys.empty());
    const auto& b = s.buoys.front();
    char first[256];
    // Rebuilds the expected first line: name by kind, position, offset from the craft, then
    // distance. The report must begin with it, which shows that buoys come before fields.
    std::snprintf (first, sizeof first, "%s %f %f %f %f %f\n",
                   b.kind == 0 ? "buoy-red" : b.kind == 1 ? "buoy-green" : "buoy-amber", b.x, b.z, b.x - s.x,
                   b.z - s.z, std::hypot (b.x - s.x, b.z - s.z));
    EXPECT_EQ (text.rfind (first, 0), 0u) << text;
    size_t lines = 0;
    for (char c : text)
        lines += c == '\n' ? 1 : 0;
    // One line for each buoy and each field, and no others.
    EXPECT_EQ (lines, s.buoys.size() + s.fields.size());
}

TEST (TitanDrive, StrongAttacksWithin1point2SecondsCountOnce)
{
    struct Case
    {
        double gap;
        int hits;
    };
    // Gaps of 0.5 and 1.1 s fall inside the 1.2 s window and merge into one hit; 1.5 and 3.0 s lie
    // outside and give two.
    for (const auto& c : { Case { 0.5, 1 }, Case { 1.1, 1 }, Case { 1.5, 2 }, Case { 3.0, 2 } })
    {
        TitanDrive d (3);
        d.settle (1, false);
        // One strong attack is heard, then time runs on for the given number of seconds. The loop
        // starts at 0.02 because one step has already been taken, and the 1e-9 stops accumulated
        // rounding from adding an extra one.
        const auto hitAndFade = [&d] (double seconds) {
            d.hear (1.0f, 10.0f);
            d.step (0.02);
            for (double t = 0.02; t < seconds - 1e-9; t += 0.02)
                d.step (0.02);
        };
        hitAndFade (c.gap);
        hitAndFade (0.5);
        EXPECT_EQ (d.state().hits, c.hits) << "gap " << c.gap;
    }
}

TEST (TitanDrive, AutopilotWaitsAfterTheHandLeavesThenTakesOver)
{
    TitanDrive d (3);
    d.placeAt (210000.0, 150000.0, 0.0);
    d.setSteer (1.0f);
    // Three seconds is more than eight times the 0.35 s lag, so the yaw is within 0.0001 of its
    // final rate.
    for (int i = 0; i < 150; ++i)
        d.step (0.02);
    // Steering holds 25 degrees a second once the yaw has caught up.
    EXPECT_NEAR (d.state().yawRate, 25.0 * 3.14159265358979 / 180.0, 1e-3);

    d.setSteer (0.0f);
    const double released = d.state().yawRate;
    const auto decayed = [released] (double seconds) { return released * std::exp (-seconds / 0.35); };
    // 70 steps make 1.4 s, just short of the 1.5 s wait, so the yaw must still follow the plain
    // exponential decay.
    for (int i = 0; i < 70; ++i)
        d.step (0.02);
    // For 1.5 s nothing steers: the yaw only dies away.
    EXPECT_NEAR (d.state().yawRate, decayed (1.4), 1e-9);
    // Another 6 s brings the total to 7.4 s. By then the decay alone would have left practically
    // nothing, so any visible yaw comes from the autopilot.
    for (int i = 0; i < 300; ++i)
        d.step (0.02);
    // Then the autopilot wanders and keeps off the shore on its own.
    EXPECT_GT (std::fabs (d.state().yawRate - decayed (7.4)), 1e-3);
}

TEST (CapsuleGlass, WipersKeepTheirModesTimetable)
{
    struct Case
    {
        int mode;
        double firstStart, length, gap; // gap: from one wipe's end to the next start
    };
    // Length plus gap is the period: mode 1 starts a wipe every 60 s, mode 2 every 2.9 s, and mode
    // 3 wipes back to back every 1.22 s.
    for (const auto& c : { Case { 1, 60.0, 2.3, 57.7 }, Case { 3, 0.05, 1.22, 0.0 }, Case { 2, 0.05, 2.3, 0.6 } })
    {
        TitanDrive d (3);
        d.settle (1, false);
        d.setWipers (c.mode);
        const double restart = d.state().t;
        std::vector<double> starts;
        std::vector<double> lengths;
        // 2500 steps of 0.05 s cover 125 s, long enough for mode 1's second start at 120 s.
        for (int i = 0; i < 2500; ++i)
        {
            d.step (0.05);
            const auto& g = d.state().glass;
            if (starts.empty() || g.wipeStart != starts.back())
            {
                // While nothing has been recorded the outer test is true on every step, so the
                // large negative start that stands for no wipe yet has to be kept out here.
                if (g.wipeStart > -1e8)
                {
                    starts.push_back (g.wipeStart);
                    // A wipe goes out, pauses and comes back, so the stroke time counts twice.
                    lengths.push_back (2.0 * g.strokeOut + g.strokePause);
                }
            }
        }
        ASSERT_GE (starts.size(), 2u) << "mode " << c.mode;
        // A start is noticed on a step boundary, so it may come up to 0.05 s late but never early.
        // The gaps below have the same allowance.
        EXPECT_NEAR (starts[0] - restart, c.firstStart, 0.05 + 1e-9) << "mode " << c.mode;
        EXPECT_GE (starts[0] - restart, c.firstStart - 1e-9) << "mode " << c.mode;
        for (size_t i = 1; i < starts.size(); ++i)
        {
            EXPECT_NEAR (lengths[i], c.length, 1e-12);
            const double gap = starts[i] - (starts[i - 1] + lengths[i - 1]);
            EXPECT_GE (gap, c.gap - 1e-9) << "mode " << c.mode;
            EXPECT_LT (gap, c.gap + 0.05 + 1e-9) << "mode " << c.mode;
        }
    }

    TitanDrive off (3);
    off.settle (1, false);
    off.setWipers (0);
    for (int i = 0; i < 3000; ++i)
        off.step (0.05);
    // After 150 s without wipers the start still holds its no-wipe value, and the blade position
    // reads -10, its answer when no blade is moving.
    EXPECT_LT (off.state().glass.wipeStart, -1e8);
    EXPECT_EQ (off.state().glass.bladeNow (off.state().t), -10.0);
}

TEST (CapsuleGlass, ABladeClearsWhatItCrossesOnItsOwnPaneOnly)
{
    CapsuleGlass glass;
    glass.wipeStart = 10.0;
    const auto& centre = CapsuleGlass::wiperTable()[0];
    // Halfway through the stroke out the centre blade stands straight up.
    const double upS = centre.pivotS, upT = centre.pivotT + 0.35;
    // The arguments are the place on the glass, the current time and the interval just elapsed;
    // the answer is whether a blade crossed the place in that interval.
    EXPECT_TRUE (glass.wiped (upS, upT, 10.5, 0.05));
    EXPECT_FALSE (glass.wiped (upS, upT, 10.1, 0.05));  // the blade has not got there yet
    EXPECT_FALSE (glass.wiped (upS, upT, 20.0, 0.05));  // the wipe is over
    EXPECT_FALSE (glass.wiped (upS, centre.pivotT + 0.7, 10.5, 0.05)); // beyond the blade

    // Low on the glass, at the same radius from the centre pivot, a point on the centre pane
    // is cleared during the wipe and one just across the line on the left pane never is.
    const auto paneOf = [] (double s, double t) {
        double X, Y;
        CapsuleGlass::cabinPixel (s, t, X, Y);
        // The panes meet along slanted lines, so the limits move with Y: at Y = 100 the centre
        // pane runs from 388 to 1282. The results are 1 for left, 2 for right and 0 for centre.
        return X < 348.0 + 0.4 * Y ? 1 : X > 1322.0 - 0.4 * Y ? 2 : 0;
    };
    // Confirms that the two sample points lie on the panes the test relies on, before anything is
    // concluded from them.
    ASSERT_EQ (paneOf (-0.30, 0.05), 0);
    ASSERT_EQ (paneOf (-0.45, 0.05), 1);
    bool centreCleared = false, leftCleared = false;
    // The time step equals the interval passed to wiped, so the calls join up and no crossing can
    // fall between them.
    for (double now = 10.02; now < 12.5; now += 0.02)
    {
        centreCleared = centreCleared || glass.wiped (-0.30, 0.05, now, 0.02);
        leftCleared = leftCleared || glass.wiped (-0.45, 0.05, now, 0.02);
    }
    EXPECT_TRUE (centreCleared);
    EXPECT_FALSE (leftCleared);
}

TEST (CapsuleGlass, EqualDropsMergeIntoOneOfTheSummedVolumeMidway)
{
    struct Case
    {
        double r1, r2;
    };
    for (const auto& c : { Case { 0.004, 0.004 }, Case { 0.003, 0.005 } })
    {
        CapsuleGlass glass;
        glass.wipers = 0;
        glass.restart (0.0, 17u);
        glass.drops.push_back ({ 0.10, 0.30, c.r1, c.r1, 0.5, 12.0, 0.0, 0.5, 0.10, 0.30 });
        // Placed half the sum of the radii away from the first drop, so the two overlap and must
        // merge within a single step.
        glass.drops.push_back ({ 0.10 + 0.5 * (c.r1 + c.r2), 0.30, c.r2, c.r2, 0.2, 9.0, 0.0, 0.5, 0.1, 0.3 });
        glass.dropDebt = -1000.0; // no new drops in this step
        glass.step (1.0, 1e-3, 0.0, 0.0, 1.0, 0.0);
        ASSERT_EQ (glass.drops.size(), 1u);
        const auto& d = glass.drops[0];
        // Volume goes with the cube of the radius, so the cubes are added: two drops of 0.004 make
        // one of about 0.00504.
        EXPECT_NEAR (d.radius, std::cbrt (c.r1 * c.r1 * c.r1 + c.r2 * c.r2 * c.r2), 1e-12);
        // The merged drop sits at the volume-weighted mean. For 0.003 and 0.005 the share is 125 /
        // 152, about 0.82, so it moves some 0.0033 of the 0.004 towards the larger drop.
        const double share = c.r2 * c.r2 * c.r2 / (c.r1 * c.r1 * c.r1 + c.r2 * c.r2 * c.r2);
        EXPECT_NEAR (d.s, 0.10 + 0.5 * (c.r1 + c.r2) * share, 1e-12);
        // The longer life of the two, 12 against 9, is kept, and the younger age, 0.2, plus the
        // time of this step.
        EXPECT_NEAR (d.life, 12.0, 1e-12);
        EXPECT_NEAR (d.age, 0.2 + 1e-3, 1e-12);
    }
    CapsuleGlass twin;
    twin.restart (0.0, 1u);
    // The same merge at another place: equal drops 0.004 apart meet at 0.002, exactly midway.
    twin.drops.push_back ({ 0.0, 0.3, 0.004, 0.004, 0.0, 10.0, 0.0, 0.5, 0.0, 0.3 });
    twin.drops.push_back ({ 0.004, 0.3, 0.004, 0.004, 0.0, 10.0, 0.0, 0.5, 0.004, 0.3 });
    twin.dropDebt = -1000.0;
    twin.step (1.0, 1e-3, 0.0, 0.0, 1.0, 0.0);
    ASSERT_EQ (twin.drops.size(), 1u);
    EXPECT_NEAR (twin.drops[0].radius, 0.004 * std::cbrt (2.0), 1e-12);
    EXPECT_NEAR (twin.drops[0].s, 0.002, 1e-12);
}

TEST (CapsuleGlass, DropsStayBoundedAndStillInAHover)
{
    TitanDrive d (3);
    d.settle (1, false);
    d.setWipers (0);
    auto& w = d.state();
    w.speed = 0.0;
    w.gear = 1;
    for (int i = 0; i < 600; ++i)
    {
        w.speed = 0.0;
        // The glass is stepped directly, not through the drive, so that the craft's own motion
        // cannot bring its speed back. The time passed in is the end of the step, and the world's
        // clock is moved on afterwards to match.
        d.state().glass.step (w.t + 0.05, 0.05, 0.0, 0.0, 1.0, 0.0);
        w.t += 0.05;
    }
    // About two new drops a second, none sliding, so no streaks.
    EXPECT_GT (w.glass.drops.size(), 10u);
    EXPECT_TRUE (w.glass.trails.empty());

    TitanDrive fast (4);
    fast.settle (4, true);
    fast.setWipers (0);
    for (int i = 0; i < 2000; ++i)
        fast.step (0.05);
    // 100 s at top speed with no wipers pushes both lists towards their limits. The last check
    // requires some streaks, since an empty list would meet its limit without proving anything.
    EXPECT_LE (fast.state().glass.drops.size(), 180u);
    EXPECT_LE (fast.state().glass.trails.size(), 900u);
    EXPECT_FALSE (fast.state().glass.trails.empty());
}

TEST (TitanPrologues, PrintTheSharedConstants)
{
    // The constants are printed as shader source with six decimals, which keeps whole numbers such
    // as 46000 as float literals. Requiring position 0 makes this a prefix check.
    EXPECT_EQ (TitanPrologues::profile().rfind (
                   "const float LA = 46000.000000, LB = 13000.000000, LC = 5200.000000, DUNE_P = 1700.000000;\n", 0),
               0u);
    const double rms = builtWorld().textures.rippleRms;
    const auto ripples = TitanPrologues::ripples (rms);
    // The expected number is worked out from the measured rms and printed by the same formatter,
    // so the check follows the texture instead of a fixed figure.
    EXPECT_NE (ripples.find ("RIP_W0 = " + TitanPrologues::number (0.03 / rms) + ";"), std::string::npos) << ripples;
    EXPECT_NE (ripples.find ("SAT_RAD = 0.049783"), std::string::npos);
    const auto glass = TitanPrologues::glass();
    EXPECT_NE (glass.find ("const vec3 HUB = vec3(0.000000, 1.250000, 0.350000); const float ROT_R = 6.800000;\n"),
               std::string::npos) << glass;
    EXPECT_NE (glass.find ("vec4(0.001793, 3.139799, 0.070593, 0.551910)"), std::string::npos) << glass;
    EXPECT_NE (glass.find ("CAB_PX = vec2(1672.000000, 418.000000)"), std::string::npos);
    // Colours are stored in linear light.
    EXPECT_NEAR (TitanPrologues::colours().horizon.r, std::pow (206.0 / 255.0, 2.2), 1e-12);
}
