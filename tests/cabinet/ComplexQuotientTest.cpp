// The model's inline complex division must give exactly the bits of the library's, or
// every cabinet render would shift.
#include "cabinet/ModelMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace cabir::synth::math
{
namespace
{
bool sameBits (const Complex& x, const Complex& y)
{
    return std::memcmp (&x, &y, sizeof (Complex)) == 0;
}

// A part as the model makes them: zero now and then, otherwise any sign and a size from
// far below to far above the range the inline form takes itself.
double part (std::mt19937_64& random)
{
    std::uniform_real_distribution<double> unit (0.0, 1.0);
    const double pick = unit (random);
    if (pick < 0.08)
        return pick < 0.04 ? 0.0 : -0.0;
    const double size = std::ldexp (1.0 + unit (random), static_cast<int> (std::floor (unit (random) * 260.0)) - 130);
    return unit (random) < 0.5 ? -size : size;
}
} // namespace

TEST (CabComplexQuotient, GivesTheLibrarysBits)
{
    const Complex fixed[][2] = {
        { 1.0, { 1.0, 0.0 } },         { 1.0, { 0.0, 1.0 } },       { { 2.0, -3.0 }, { 3.0, 3.0 } },
        { { 2.0, -3.0 }, { -3.0, 3.0 } }, { -0.0, { 1.0, -1e-3 } }, { { 0.0, 0.5 }, { 1.0 - 4.0, 2.0 / 0.707 } },
        { 1.0, { 1e-120, 1e-121 } },   { { 1e200, 1.0 }, { 1.0, 2.0 } }, { 1.0, { 0.0, 0.0 } },
        { { 1.0, 1.0 }, { INFINITY, 1.0 } }, { { NAN, 1.0 }, { 1.0, 1.0 } },
    };
    for (const auto& row : fixed)
        EXPECT_TRUE (sameBits (quotient (row[0], row[1]), row[0] / row[1])) << row[0] << " / " << row[1];

    std::mt19937_64 random (7);
    size_t differing = 0;
    for (int i = 0; i < 2000000; ++i)
    {
        const Complex x (part (random), part (random)), y (part (random), part (random));
        differing += sameBits (quotient (x, y), x / y) ? 0 : 1;
    }
    EXPECT_EQ (differing, 0u);
}
} // namespace cabir::synth::math
