/*
 * Checks the project's own sine, tangent, power, logarithm and one-pole functions against the
 * standard library and at exact special points. Sweeps cover the ordinary range, with tolerances
 * that follow the size of the result or argument. The special points fix what happens at poles, at
 * the ends of the double range and for invalid input.
 */
#include "chain/FilterMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace cm = tonewell::dsp::cmath;

TEST (FilterMath, SineAndTangentMatchTheLibraryOverTheUsefulRange)
{
    for (double x = -100.0; x <= 100.0; x += 0.0137)
    {
        // The allowed error grows with the argument, since reducing a large angle costs precision:
        // 4e-14 at x = 100.
        EXPECT_NEAR (cm::sin (x), std::sin (x), 4e-16 * std::max (1.0, std::fabs (x))) << x;
        const double t = std::tan (x);
        // The slope of the tangent is 1 + t * t, so a tiny error in the angle grows by that factor
        // near a pole. For t = 100 the tolerance is 1e-10.
        EXPECT_NEAR (cm::tan (x), t, 1e-14 * std::max (1.0, t * t)) << x;
    }
}

TEST (FilterMath, SpecialValues)
{
    const double pi = 3.14159265358979323846;
    EXPECT_EQ (cm::sin (0.0), 0.0);
    EXPECT_NEAR (cm::sin (pi / 2.0), 1.0, 2.3e-16);
    EXPECT_NEAR (cm::tan (pi / 4.0), 1.0, 1e-15);
    // The true value is about 1e9. The pair of checks shows that the sign flips across the pole.
    EXPECT_GT (cm::tan (pi / 2.0 - 1e-9), 1e8);
    EXPECT_LT (cm::tan (pi / 2.0 + 1e-9), -1e8);

    // 16777216 is 2^24. At this size and beyond the functions answer NaN instead of an inaccurate
    // value.
    for (double bad : { 16777216.0, -16777216.0, std::numeric_limits<double>::infinity(),
                        std::numeric_limits<double>::quiet_NaN() })
    {
        EXPECT_TRUE (std::isnan (cm::sin (bad))) << bad;
        EXPECT_TRUE (std::isnan (cm::tan (bad))) << bad;
    }

    EXPECT_EQ (cm::exp2 (0.0), 1.0);
    EXPECT_EQ (cm::exp2 (10.0), 1024.0);
    EXPECT_EQ (cm::exp2 (1024.0), std::numeric_limits<double>::infinity());
    // 2^-1074 is the smallest positive double, so one power lower has to become 0.
    EXPECT_EQ (cm::exp2 (-1074.0), std::numeric_limits<double>::denorm_min());
    EXPECT_EQ (cm::exp2 (-1075.0), 0.0);
    EXPECT_TRUE (std::isnan (cm::exp2 (std::numeric_limits<double>::quiet_NaN())));

    EXPECT_TRUE (std::isnan (cm::log2 (-1.0)));
    EXPECT_EQ (cm::log2 (0.0), -std::numeric_limits<double>::infinity());
    EXPECT_EQ (cm::log2 (std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity());
    EXPECT_NEAR (cm::log2 (std::numeric_limits<double>::denorm_min()), -1074.0, 1e-12);
}

TEST (FilterMath, PowerAndLogarithmMatchTheLibrary)
{
    for (double x = -60.0; x <= 60.0; x += 0.173)
        EXPECT_NEAR (cm::exp2 (x), std::exp2 (x), 2e-15 * std::exp2 (x)) << x;
    // Multiplying by 1.37 spaces the points evenly on the logarithmic scale over twelve decades.
    for (double x = 1e-6; x < 1e6; x *= 1.37)
        EXPECT_NEAR (cm::log2 (x), std::log2 (x), 1e-14 * std::max (1.0, std::fabs (std::log2 (x)))) << x;
}

TEST (FilterMath, OnePoleCoefficientIsTheExponentialOfTheTimeConstant)
{
    // For example, 1 ms at 48 kHz is 48 samples, giving exp (-1 / 48), about 0.979.
    for (double seconds : { 0.001, 0.015, 0.3, 2.0 })
        for (double rate : { 44100.0, 48000.0, 96000.0 })
            EXPECT_NEAR (cm::onePoleCoefficient (seconds, rate), std::exp (-1.0 / (seconds * rate)), 1e-15);
}
