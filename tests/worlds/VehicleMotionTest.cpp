/*
 * Checks three motion helpers with hand-worked numbers: steering around obstacles, pushing a point
 * out of a circle, and setting eye height and pitch from a ground-height function.
 */
#include "worlds/VehicleMotion.h"

#include <gtest/gtest.h>

using namespace tonewell::worlds;

namespace
{
TEST (VehicleMotion, AvoidanceTurnsAwayFromWhatLiesAheadTheNearerTheStronger)
{
    // Negative side is left and gives a positive turn; dead centre turns negative. At 55 ahead and
    // 7.85 left, reach is 15.7, so 45 * (1 - 55/110) * (1 - 0.6 * 0.5) = 15.75.
    struct Case { double along, side, radius, degreesPerSecond; };
    // reach = radius + 14; full strength 45 degrees a second at the bumper on the path.
    for (const auto& c : { Case { 0.0, 0.0, 1.7, -45.0 }, Case { -1.0, -0.01, 1.7, 44.983 },
                           Case { 55.0, -7.85, 1.7, 15.75 }, Case { 55.0, 7.85, 1.7, -15.75 },
                           Case { 110.0, 1.0, 3.2, 0.0 }, Case { 110.5, 0.0, 3.2, 0.0 },
                           Case { -2.5, 0.0, 3.2, 0.0 }, Case { 30.0, 15.8, 1.7, 0.0 },
                           Case { 30.0, -17.1, 3.0, 0.0 } })
        EXPECT_NEAR (avoidanceTurn (c.along, c.side, c.radius) / degrees, c.degreesPerSecond, 0.01)
            << c.along << " ahead, " << c.side << " right";
}

TEST (VehicleMotion, KeepOutsideMovesOnlyWhatIsInside)
{
    struct Case { double x, z, expectedX, expectedZ; };
    // At the exact centre there is no direction to push in, so the point stays put.
    for (const auto& c : { Case { 1.0, 0.0, 4.7, 0.0 }, Case { 0.0, -2.0, 0.0, -4.7 }, Case { 6.0, 1.0, 6.0, 1.0 },
                           Case { 0.0, 0.0, 0.0, 0.0 } })
    {
        double x = 100.0 + c.x, z = 200.0 + c.z;
        keepOutside (x, z, 100.0, 200.0, 4.7);
        EXPECT_NEAR (x, 100.0 + c.expectedX, 1e-12) << c.x << ", " << c.z;
        EXPECT_NEAR (z, 200.0 + c.expectedZ, 1e-12) << c.x << ", " << c.z;
    }
}

TEST (VehicleMotion, GroundFollowingSetsTheEyeAtOnceThenEases)
{
    const auto slope = [] (double, double z, float) { return (float) (-0.1 * z); }; // rises ahead (-z)
    // Both values carry over into the cliff call, which therefore starts from an eye height of
    // 2.9.
    double eye = 0.0, pitch = 0.0;
    followGround (slope, 0.0, 0.0, 0.0, 0.0, eye, pitch);
    EXPECT_NEAR (eye, 0.9 + 2.0, 1e-6); // highest of here, 4 m and 9 m ahead, plus 2
    // The slope climbs 1.7 over 17 m, giving about 0.08, so the 0.17 cap is not reached.
    EXPECT_NEAR (pitch, std::min (0.8 * std::atan2 (1.7, 17.0), 0.17), 1e-6);

    // Over a cliff the eye keeps 1.2 m above the ground at once.
    const auto cliff = [] (double, double, float) { return 50.0f; };
    followGround (cliff, 0.0, 0.0, 0.0, 0.05, eye, pitch);
    EXPECT_NEAR (eye, 51.2, 1e-6);
}
} // namespace
