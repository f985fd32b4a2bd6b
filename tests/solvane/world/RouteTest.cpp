// The route from its direction formula, its cache, and the autopilot's turn direction.
#include "solvane/world/Route.h"

#include <gtest/gtest.h>

#include <cmath>

using tonewell::solvane::Route;

namespace
{
const double pi = 3.141592653589793;

double direction (double u)
{
    return 2 * pi * u / 1200 + 0.55 + 0.55 * std::sin (2 * pi * u / 420) + 0.22 * std::sin (2 * pi * u / 150 + pi);
}
} // namespace

TEST (Route, StartsAtTheOriginAndStepsAlongItsDirection)
{
    Route route;
    const auto origin = route.at (0.0);
    EXPECT_EQ (origin.x, 0.0);
    EXPECT_EQ (origin.z, 0.0);
    const auto one = route.at (1.0);
    EXPECT_NEAR (one.x, 0.034 * std::sin (direction (0.5)), 1e-15);
    EXPECT_NEAR (one.z, 0.034 * std::cos (direction (0.5)), 1e-15);
    // Behind the start it is a straight line.
    const auto behind = route.at (-1.0);
    EXPECT_NEAR (behind.x, -0.034 * std::sin (0.55), 1e-15);
    EXPECT_NEAR (behind.z, -0.034 * std::cos (0.55), 1e-15);
    // Not-a-number reads as 0.
    EXPECT_EQ (route.at (std::nan ("")).x, 0.0);
}

TEST (Route, CachedLookUpsEqualFreshOnesInAnyOrder)
{
    Route forward, backward;
    for (double d = 0.25; d < 900.0; d += 37.3)
        forward.at (d);
    for (double d = 899.0; d > 0.0; d -= 11.1)
    {
        const auto a = backward.at (d), b = forward.at (d);
        EXPECT_EQ (a.x, b.x) << d;
        EXPECT_EQ (a.z, b.z) << d;
    }
    // Continuous across whole parameters, and one cache point per unit.
    const auto below = forward.at (99.999999), above = forward.at (100.0);
    EXPECT_NEAR (below.x, above.x, 1e-7);
    EXPECT_NEAR (below.z, above.z, 1e-7);
    EXPECT_LE (forward.cachedPoints(), 902u);
}

TEST (Route, AutopilotTurnsRightForALargeLeftErrorAndLeftForASmallOne)
{
    // A ship on the route whose heading gives the error a - c - h.
    struct Case { double error; double sign; };
    for (const auto& c : { Case { -2.5, 1.0 }, Case { -1.5, -1.0 }, Case { 1.5, 1.0 }, Case { 2.5, 1.0 }, Case { -1.9, -1.0 } })
        for (const double d : { 0.0, 150.0, 333.0, 1000.0 })
            for (const double t : { 0.0, 40.0, 123.0 })
            {
                Route route;
                const auto p = route.at (d);
                const double turn = route.turn (t, p.x, p.z, direction (d) - c.error, d);
                EXPECT_EQ (turn > 0.0 ? 1.0 : -1.0, c.sign) << c.error << " at " << d;
                EXPECT_LE (std::fabs (turn), 0.06 + 0.05);
            }
}
