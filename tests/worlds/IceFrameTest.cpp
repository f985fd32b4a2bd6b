// What a frame of the ice hands its shaders: the fixed sky directions, the weather and
// playing levels as colours and strengths, Io's circuit and the sky clock's wrap, the lens
// that lifts the horizon, and where the terrain rings and the structure window lie.
#include "worlds/ice/IceFrame.h"
#include "worlds/ice/IceWorld.h"

#include <gtest/gtest.h>

#include <cmath>

using tonewell::tinfinch::IceFrame;
using tonewell::tinfinch::IceSky;
using tonewell::tinfinch::IceWorld;

namespace
{
constexpr double pi = 3.14159265358979323846;

void expectNear (const IceSky::Vec3& v, float x, float y, float z, float tolerance, const char* what)
{
    EXPECT_NEAR (v[0], x, tolerance) << what;
    EXPECT_NEAR (v[1], y, tolerance) << what;
    EXPECT_NEAR (v[2], z, tolerance) << what;
}

// Of unit vectors; exact for small angles, unlike an arc cosine.
double angleBetween (const IceSky::Vec3& a, const IceSky::Vec3& b)
{
    // The chord between two unit vectors is 2 sin (angle / 2), so half of it gives half the angle.
    // For opposite vectors rounding can carry that half just past 1, where asin gives NaN; the min
    // prevents it.
    const double d = std::hypot ((double) a[0] - b[0], (double) a[1] - b[1], (double) a[2] - b[2]);
    return 2.0 * std::asin (std::min (1.0, 0.5 * d));
}
} // namespace

TEST (IceSky, FixedDirectionsAreTheSunJupiterAndItsDisc)
{
    const auto& f = IceSky::fixed();
    expectNear (f.sun, -0.848744f, 0.275637f, 0.451285f, 2e-6f, "sun");
    expectNear (f.jup, 0.452885f, 0.0697565f, -0.888836f, 2e-6f, "Jupiter");
    expectNear (f.jupRight, -0.891007f, 0.0f, -0.453990f, 2e-6f, "disc across");
    expectNear (f.jupUp, -0.0316688f, 0.997564f, 0.0621535f, 2e-6f, "disc up");
    // Sine and cosine of 9 degrees, the planet's angular radius. ioSin is the sine of 0.32
    // degrees, held closely enough to tell it from the angle itself, 0.00558505 radians.
    EXPECT_NEAR (f.jupSin, 0.156434f, 1e-6f);
    EXPECT_NEAR (f.jupCos, 0.987688f, 1e-6f);
    EXPECT_NEAR (f.ioSin, 0.00558502f, 1e-8f);
    EXPECT_NEAR (angleBetween (f.jupAxis, { 0.0f, 1.0f, 0.0f }) * 180.0 / pi, 19.8, 0.01);
}

TEST (IceSky, WeatherAndPlayingBecomeHazeMistSunAndAurora)
{
    struct Case
    {
        float snow, pulse, fast;
        IceSky::Vec3 horizon, mist;
        float hazeK, sun, aurora, glint;
    };
    // The third row has half the snow, and its horizon, mist, haze and sun are the means of the
    // first two: (0.0003125 + 0.0021875) / 2 = 0.00125.
    const Case cases[] = {
        { 0.0f, 0.0f, 0.0f, { 0.74f, 0.80f, 0.90f }, { 0.52f, 0.61f, 0.76f }, 0.0003125f, 2.0f, 0.0f, 0.0f },
        { 1.0f, 0.0f, 0.0f, { 0.84f, 0.87f, 0.92f }, { 0.70f, 0.76f, 0.86f }, 0.0021875f, 1.2f, 0.0f, 0.0f },
        { 0.5f, 0.5f, 0.4f, { 0.79f, 0.835f, 0.91f }, { 0.61f, 0.685f, 0.81f }, 0.00125f, 1.6f, 0.64f, 0.4f },
    };
    for (const auto& c : cases)
    {
        const auto sky = IceSky::of (10.0, c.snow, c.pulse, c.fast, 4.0f, 100.0);
        expectNear (sky.horizon, c.horizon[0], c.horizon[1], c.horizon[2], 1e-6f, "horizon");
        expectNear (sky.mist, c.mist[0], c.mist[1], c.mist[2], 1e-6f, "mist");
        EXPECT_NEAR (sky.hazeK, c.hazeK, 1e-9f);
        EXPECT_NEAR (sky.sunIntensity, c.sun, 1e-6f);
        EXPECT_NEAR (sky.aurora, c.aurora, 1e-6f);
        EXPECT_NEAR (sky.glint, c.glint, 1e-6f);
        EXPECT_FLOAT_EQ (sky.snow, c.snow);
    }
    // Travel comes back wrapped, so 72000 must hold a whole number of wrap lengths.
    EXPECT_FLOAT_EQ (IceSky::of (0.0, 0.0f, 0.0f, 0.0f, 0.0f, 72000.0 + 25.0).travel, 25.0f);
}

TEST (IceSky, IoCirclesJupiterAndTheClockWrapsWithoutAJump)
{
    const auto& f = IceSky::fixed();
    // An ellipse of 3.3 by 0.66 Jupiter radii on the sky about the planet's centre.
    double nearest = 10.0, farthest = 0.0;
    // One turn at 0.011 radians a second takes 2 pi / 0.011 = 571.2 s, so the loop meets both the
    // nearest and the farthest point.
    for (double t = 0.0; t < 571.0; t += 0.5)
    {
        // The tangent is the distance in the plane that touches the sky at Jupiter, and jupSin
        // turns it into planet radii: 3.3 radii are a tangent of 0.516, or 27.3 degrees.
        const double offset = std::tan (angleBetween (IceSky::ioAt (t), f.jup)) / f.jupSin;
        nearest = std::min (nearest, offset);
        farthest = std::max (farthest, offset);
    }
    EXPECT_NEAR (farthest, 3.3, 0.01);
    EXPECT_NEAR (nearest, 0.66, 0.01);
    EXPECT_LT (angleBetween (IceSky::ioAt (100.0), IceSky::ioAt (100.0 + 2.0 * pi / 0.011)), 1e-6);

    // Past the clock's wrap Io and the planet's turn stand where an unwrapped clock puts them.
    const double wrap = IceSky::clockPeriod;
    // The wrapped clock can only give the same Io if its period holds whole circuits; 22 of them,
    // 571.2 s each, make 12566.4 s.
    const auto before = IceSky::of (wrap - 0.01, 0.0f, 0.0f, 0.0f, 0.0f, 0.0);
    const auto after = IceSky::of (wrap + 0.01, 0.0f, 0.0f, 0.0f, 0.0f, 0.0);
    EXPECT_GT (before.time, 12566.0f);
    EXPECT_LT (after.time, 0.02f);
    EXPECT_LT (angleBetween (after.io, IceSky::ioAt (wrap + 0.01)), 1e-6);
    // In 0.02 s Io moves at most about 0.000115 radians, 1 % of slack included, so a jump at the
    // wrap would show.
    EXPECT_LT (angleBetween (before.io, after.io), 0.02 * 0.011 * 3.3 * f.jupSin * 1.01); // Io's own motion
    const double turn = std::fabs (IceSky::jupiterTurnAt (after.time) - IceSky::jupiterTurnAt (wrap + 0.01));
    // Turns just above 0 and just below 2 pi are nearly the same, so the shorter way round counts.
    EXPECT_LT (std::min (turn, 2.0 * pi - turn), 1e-6);
}

TEST (IceSky, FlakesFollowTheWeather)
{
    struct Case { float snow; int flakes; };
    // The counts fit 2600 * (snow + 0.12), rounded: 0.006 gives 327.6, so 328, and 0.333 gives
    // 1177.8, so 1178. From 0.88 on the limit of 2600 holds, even for snow above 1.
    for (const auto& c : { Case { 0.0f, 0 }, Case { 0.005f, 0 }, Case { 0.006f, 328 }, Case { 0.333f, 1178 }, Case { 0.88f, 2600 },
                           Case { 1.0f, 2600 }, Case { 3.0f, 2600 } })
        EXPECT_EQ (IceSky::flakesFor (c.snow), c.flakes) << c.snow;
}

TEST (IceFrame, CameraSeesTheHorizonAboveTheCentre)
{
    IceWorld w (3);
    w.x = 123456.75;
    w.z = 654321.25;
    w.eye = 10.0;
    w.heading = 0.7;
    const auto f = IceFrame::of (w, 480, 270);
    // The position goes out as a whole cell and a remainder, 123456.75 as 123456 and 0.75; a
    // single float near 654321 moves in steps of 0.0625.
    EXPECT_FLOAT_EQ (f.camRel[0], 0.75f);
    EXPECT_FLOAT_EQ (f.camRel[1], 10.0f);
    EXPECT_FLOAT_EQ (f.camRel[2], 0.25f);
    EXPECT_FLOAT_EQ (f.terrain.camCell[0], 123456.0f);
    // 1 / tan (13 degrees), the scale of a 26 degree upright field of view; across, it shrinks by
    // height / width so that shapes keep their proportions.
    EXPECT_NEAR (f.projection[5], 4.3314757f, 1e-6f);
    EXPECT_NEAR (f.projection[0], 4.3314757f * 270.0f / 480.0f, 1e-5f);

    // A point far ahead at eye height lands 0.2 above the image centre, on the middle column.
    const double d = 20000.0;
    const double p[4] = { f.camRel[0] + d * std::sin (0.7), 10.0, f.camRel[2] - d * std::cos (0.7), 1.0 };
    double clip[4] = {};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            clip[r] += f.viewProjection[(size_t) (c * 4 + r)] * p[c];
    EXPECT_NEAR (clip[0] / clip[3], 0.0, 1e-4);
    // 0.2 of the half height is 27 of the 270 rows.
    EXPECT_NEAR (clip[1] / clip[3], 0.2, 1e-4);
    EXPECT_GT (clip[2] / clip[3], 0.99);
    EXPECT_LT (clip[2] / clip[3], 1.0);
}

TEST (IceFrame, RingsNestInsideEachOtherWhileTheVehicleTurnsRound)
{
    IceWorld w (3);
    w.x = 31500.3;
    w.z = 3000.8;
    for (int step = 0; step < 72; ++step)
    {
        w.heading = step * 2.0 * pi / 72.0;
        const auto f = IceFrame::of (w, 480, 270);
        for (int k = 0; k < IceFrame::ringCount; ++k)
        {
            const auto& ring = f.rings[(size_t) k];
            EXPECT_EQ (ring.cellSize, std::ldexp (1.0, k));
            // An origin on even cells of its own lies on whole cells of the next ring, whose cells
            // are twice as large. Powers of two are exact in a double, so exact comparison works.
            EXPECT_EQ (std::fmod (ring.originX, 2.0 * ring.cellSize), 0.0);
            EXPECT_EQ (std::fmod (ring.originZ, 2.0 * ring.cellSize), 0.0);
            // The camera stands on every ring.
            EXPECT_GE (w.x, ring.originX);
            EXPECT_LE (w.x, ring.originX + 128.0 * ring.cellSize);
            if (k == 0)
                continue;
            // The finer ring fills a 64-cell hole on whole cells, never clamped.
            const auto& finer = f.rings[(size_t) k - 1];
            // The finer ring's 128 cells are half as large and cover 64 of this ring's, so an
            // offset from 0 to 64 keeps it within the 128.
            const double hx = (finer.originX - ring.originX) / ring.cellSize, hz = (finer.originZ - ring.originZ) / ring.cellSize;
            EXPECT_EQ (hx, std::floor (hx));
            EXPECT_GE (hx, 0.0);
            EXPECT_LE (hx, 64.0);
            EXPECT_GE (hz, 0.0);
            EXPECT_LE (hz, 64.0);
            const auto hole = IceFrame::holeOf (ring, finer);
            EXPECT_EQ (hole[0], (int) hx);
            EXPECT_EQ (hole[1], (int) hz);
        }
    }
}

TEST (IceFrame, StructureWindowAndLampsFollowTheWorld)
{
    IceWorld w (3);
    w.x = 31500.0;
    w.z = 3000.0;
    w.heading = 0.0;
    auto f = IceFrame::of (w, 480, 270);
    EXPECT_EQ (f.structBaseX, 450 - 24);                      // 31500 / 70
    // 1992 / 70 is 28.46, so cell 28, and the window starts 24 cells before it, at 4.
    EXPECT_EQ (f.structBaseZ, (int) std::floor (1992.0 / 70.0) - 24); // 1008 m ahead, towards -z

    struct Case { float fast, pulse, level; };
    for (const auto& c : { Case { 0.0f, 0.0f, 0.0f }, Case { 1.0f, 0.0f, 0.3f }, Case { 0.5f, 0.8f, 0.8f } })
    {
        w.fast = c.fast;
        w.pulse = c.pulse;
        f = IceFrame::of (w, 480, 270);
        EXPECT_FLOAT_EQ (f.lampLevel, c.level);
        // The level scales the colour: 0 gives a dark lamp, and 0.8 gives 1.28 in the first
        // component, beyond 1.
        EXPECT_FLOAT_EQ (f.lamp[0], 1.6f * c.level);
        EXPECT_FLOAT_EQ (f.lamp[2], 0.14f * c.level);
    }
    w.lit = true;
    EXPECT_EQ (IceFrame::of (w, 480, 270).lit, 1.0f);
}
