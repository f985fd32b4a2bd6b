// The world's own maths against long-double references and the special cases of the classic
// algorithms; the seed hash against its defining properties.
#include "solvane/world/Hash.h"
#include "solvane/world/PortableMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace math = tonewell::solvane::math;
using tonewell::solvane::hash01;

namespace
{
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// Distance in units of the last place of the reference.
double ulps (double got, long double reference)
{
    const double r = (double) reference;
    const double ulp = std::nextafter (std::fabs (r), inf) - std::fabs (r);
    return (double) (std::fabs ((long double) got - reference) / (long double) (ulp > 0 ? ulp : 4.9e-324));
}

// Arguments for every path: tiny, the kernels, the one-step reductions, both refinements
// near multiples of pi/2, and the medium range the world's clock reaches.
std::vector<double> trigSample()
{
    std::vector<double> xs { 1e-300, 1e-9, 3.7e-8, 0.1, 0.5, 0.7853981633974483, 0.79, 1.0, 1.5707963267948966,
                             1.5707963267948968, 2.0, 2.356194490192345, 2.4, 3.141592653589793, 4.71238898038469,
                             6.283185307179586, 10.0, 100.0, 355.0, 1000.5, 12345.678, 99999.0, 1e6, 1647099.0 };
    for (int k = 1; k < 60; k += 7)
        xs.push_back (k * 1.5707963267948966); // near multiples of pi/2: cancellation
    const size_t n = xs.size();
    for (size_t i = 0; i < n; ++i)
        xs.push_back (-xs[i]);
    for (int i = 0; i < 200; ++i)
        xs.push_back (-400.0 + 4.0037 * i); // the clock's and headings' range
    return xs;
}
} // namespace

TEST (PortableMath, SineAndCosineAreWithinOneUlpOfLongDouble)
{
    for (const double x : trigSample())
    {
        EXPECT_LE (ulps (math::sin (x), sinl ((long double) x)), 1.0) << "sin " << x;
        EXPECT_LE (ulps (math::cos (x), cosl ((long double) x)), 1.0) << "cos " << x;
    }
}

TEST (PortableMath, SineAndCosineGiveTheClassicLibrarysBitsOnAFixedSample)
{
    // Bits of the classic library's results (its 1993 release, built independently). The
    // rows marked "revised" take the FreeBSD cosine kernel, which rounds these near-half
    // cases one unit the other way; the world follows that kernel.
    struct Case { double x; std::uint64_t sinBits, cosBits; };
    const Case cases[] {
        { 0.1, 0x3fb98eaecb8bcb2cull, 0x3fefd712f9a817c1ull }, // cos revised (1993: ...c0)
        { 0.5, 0x3fdeaee8744b05f0ull, 0x3fec1528065b7d50ull },
        { 0.79, 0x3fe6bb36c9347c8eull, 0x3fe685e69c8569afull },
        { 1.0, 0x3feaed548f090ceeull, 0x3fe14a280fb5068cull },
        { 1.5707963267948966, 0x3ff0000000000000ull, 0x3c91a62633145c07ull },
        { 2.0, 0x3fed18f6ead1b446ull, 0xbfdaa22657537205ull },
        { 2.4, 0x3fe59d64f5c3d19bull, 0xbfe798bab490d185ull },
        { 3.141592653589793, 0x3ca1a62633145c07ull, 0xbff0000000000000ull },
        { 4.71238898038469, 0xbff0000000000000ull, 0xbcaa79394c9e8a0aull },
        { 10.0, 0xbfe1689ef5f34f52ull, 0xbfead9ac890c6b1full },
        { 100.0, 0xbfe03425b78c4db8ull, 0x3feb981dbf665fdfull },
        { 355.0, 0xbeff9bd0307d1de3ull, 0xbfefffffffc18e4cull },
        { 1000.5, 0x3fefd948c50a7a0dull, 0x3fb8dbff75eb664full },
        { 12345.678, 0xbfe687d5890974a5ull, 0x3fe6b94c3bbe24b8ull },
        { 99999.0, 0x3feb8727670dd450ull, 0xbfe050e628324337ull },
        { 1000000.0, 0xbfd6664b2568d867ull, 0x3fedf9df9906d32cull },
        { 1647099.0, 0xbfd4b02e5be91e9eull, 0x3fee4831257a62daull },
        { 29 * 1.5707963267948966, 0x3ff0000000000000ull, 0xbc26d61b58c99c43ull }, // second split
        { -57 * 1.5707963267948966, 0xbff0000000000000ull, 0x3d03dbfd02bf10fbull },
        { -287.89639999999997, 0x3fecf160e2a05c75ull, 0x3fdb4c8e0d52f806ull }, // sin revised (1993: ...76)
        { -107.72989999999999, 0xbfe9606a94a0fab9ull, 0x3fe37e88f1017c59ull }, // sin revised (1993: ...ba)
        { 24.392200000000003, 0xbfe5970a39cfb545ull, 0x3fe79e8b3ebdef67ull }, // cos revised (1993: ...66)
        { 240.5920000000001, 0x3feeec534ef5731full, 0xbfd076929d51113aull },  // sin revised (1993: ...1e)
    };
    const auto bits = [] (double v) { std::uint64_t b; std::memcpy (&b, &v, sizeof b); return b; };
    for (const auto& c : cases)
    {
        EXPECT_EQ (bits (math::sin (c.x)), c.sinBits) << "sin " << c.x;
        EXPECT_EQ (bits (math::cos (c.x)), c.cosBits) << "cos " << c.x;
    }
}

TEST (PortableMath, SpecialArgumentsOfSineAndCosine)
{
    EXPECT_EQ (math::sin (1e-300), 1e-300);          // tiny: returned as it is
    EXPECT_EQ (math::cos (1e-10), 1.0);
    EXPECT_TRUE (std::signbit (math::sin (-0.0)));
    EXPECT_TRUE (std::isnan (math::sin (inf)));
    EXPECT_TRUE (std::isnan (math::cos (-inf)));
    EXPECT_TRUE (std::isnan (math::sin (notANumber)));
    // Beyond 2^20 pi/2 the platform answers.
    for (const double x : { 2e6, -3.5e7, 1e15 })
    {
        EXPECT_EQ (math::sin (x), std::sin (x)) << x;
        EXPECT_EQ (math::cos (x), std::cos (x)) << x;
    }
}

TEST (PortableMath, ExponentialIsWithinOneUlpAndOverflowsWhereTheClassicOneDoes)
{
    for (const double x : { -745.0, -700.3, -20.5, -1.0, -0.3, -1e-12, 0.0, 1e-20, 0.2, 0.5, 0.7, 1.0, 1.04, 2.5, 37.1, 700.0, 709.7 })
        EXPECT_LE (ulps (math::exp (x), expl ((long double) x)), 1.0) << x;

    struct Case { double x, expected; };
    for (const auto& c : { Case { 709.79, inf }, Case { -745.14, 0.0 }, Case { inf, inf }, Case { -inf, 0.0 }, Case { 0.0, 1.0 } })
        EXPECT_EQ (math::exp (c.x), c.expected) << c.x;
    EXPECT_TRUE (std::isnan (math::exp (notANumber)));
    EXPECT_GT (math::exp (-745.0), 0.0); // a subnormal, not 0
}

namespace
{
std::uint64_t bitsOf (double v)
{
    std::uint64_t b;
    std::memcpy (&b, &v, sizeof b);
    return b;
}

double fromBits (std::uint64_t b)
{
    double v;
    std::memcpy (&v, &b, sizeof v);
    return v;
}

// Every path of the logarithm: subnormals (scaled first), each exponent from the smallest
// up to 1e300 with a varied mantissa, exact powers of two, the three-term series right beside
// 1, both sides of the sqrt(2) fold and of the two polynomial forms' borders, and the input
// levels the lightning hears.
std::vector<double> logSample()
{
    std::vector<double> xs { 1e-323, 4.9e-324, 2.2250738585072009e-308, 2.2250738585072014e-308, 1e-300, 1e-6, 3.2e-5,
                             0.001, 0.0178, 0.1, 0.25, 0.3, 0.5, 0.9, 0.99999, 1.00001, 1.5, 2.0, 2.718281828459045,
                             10.0, 1e10, 1e100, 1e300, 1.7976931348623157e308 };
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    for (std::uint64_t exponent = 0; exponent <= 2020; exponent += 7)
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        xs.push_back (fromBits ((exponent << 52) | (state >> 12)));
    }
    for (const int e : { -1074, -1040, -1022, -1, 1, 30, 1023 })
        xs.push_back (std::ldexp (1.0, e));
    for (const int k : { 1, 4, 19, 20, 21, 30, 52 })
    {
        xs.push_back (1.0 + std::ldexp (1.0, -k));
        xs.push_back (1.0 - std::ldexp (1.0, -k - 1));
    }
    // High mantissa words at the fold (0x6a09e) and the form borders (0x6147a, 0x6b851).
    for (const std::uint64_t high : { 0x3ff6a09eull, 0x3ff6a09full, 0x3fe6a09eull, 0x3fe6a09full, 0x3ff61479ull,
                                      0x3ff6147bull, 0x3ff6b850ull, 0x3ff6b852ull, 0x4006147aull, 0x3fe6b851ull })
        xs.push_back (fromBits ((high << 32) | 0x667f3bcdull));
    return xs;
}
} // namespace

TEST (PortableMath, LogarithmGivesGlibcsBitsOnAFixedSample)
{
    // glibc's logarithm is correctly rounded in practice. Where the classic algorithm's
    // result (under 1 ulp) rounds to the neighbour instead, the row is marked here with the
    // classic bits; anything else must match bit for bit.
    struct Marked { double x; std::uint64_t bits; };
    const std::vector<Marked> marked {
        { 0x1.833245cbfefe4p-113, 0xc0537a5c30b604baull }, // glibc: ...bb
    };
    for (const double x : logSample())
    {
        const double got = math::log (x), platform = std::log (x);
        const Marked* mark = nullptr;
        for (const auto& m : marked)
            mark = bitsOf (m.x) == bitsOf (x) ? &m : mark;
        if (mark == nullptr)
        {
            EXPECT_EQ (bitsOf (got), bitsOf (platform)) << std::hexfloat << x << " gave " << got;
            continue;
        }
        EXPECT_EQ (bitsOf (got), mark->bits) << std::hexfloat << x;
        const std::uint64_t a = bitsOf (got), b = bitsOf (platform);
        EXPECT_EQ (a > b ? a - b : b - a, 1u) << std::hexfloat << x;
        EXPECT_LE (ulps (got, logl ((long double) x)), 1.0) << std::hexfloat << x;
    }
}

TEST (PortableMath, SpecialArgumentsOfTheLogarithm)
{
    struct Case { double x, expected; };
    for (const auto& c : { Case { 0.0, -inf }, Case { -0.0, -inf }, Case { inf, inf }, Case { 1.0, 0.0 } })
        EXPECT_EQ (math::log (c.x), c.expected) << c.x;
    EXPECT_FALSE (std::signbit (math::log (1.0)));
    for (const double x : { -1.0, -1e-310, -inf, notANumber })
        EXPECT_TRUE (std::isnan (math::log (x))) << x;
    // Subnormals are scaled by 2^54 first, so the smallest one still gives its exact log.
    EXPECT_NEAR (math::log (4.9e-324), -1074 * 0.6931471805599453, 1e-12);
}

TEST (PortableMath, LengthsAreTheRootOfTheSumOfSquaresWithTheUnfiniteRules)
{
    // An infinite component wins over a NaN beside it, as with the platform's hypot.
    struct Case { double x, y, z, expected; };
    for (const auto& c : { Case { 3.0, 4.0, 0.0, 5.0 }, Case { -3.0, 0.0, 4.0, 5.0 }, Case { 1e-3, 2e-3, -2e-3, 3e-3 },
                           Case { inf, notANumber, 0.0, inf }, Case { notANumber, -inf, 0.0, inf },
                           Case { 0.0, 1.0, -inf, inf } })
    {
        const double length = math::hypot (c.x, c.y, c.z);
        if (std::isinf (c.expected))
            EXPECT_EQ (length, inf) << c.x << ", " << c.y << ", " << c.z;
        else
            EXPECT_NEAR (length, c.expected, 1e-15) << c.x << ", " << c.y << ", " << c.z;
        if (c.z == 0.0)
        {
            EXPECT_EQ (math::hypot (c.x, c.y), length) << c.x << ", " << c.y;
        }
    }
    EXPECT_TRUE (std::isnan (math::hypot (notANumber, 1.0)));
    EXPECT_TRUE (std::isnan (math::hypot (0.0, notANumber, 2.0)));
}

TEST (PortableMath, ArcTangentsAreWithinOneUlp)
{
    for (const double x : { 0.0, 1e-30, 0.1, 0.4375, 0.5, 0.6875, 0.9, 1.0, 1.1875, 2.0, 2.4375, 10.0, 1e10, 1e30 })
        for (const double s : { 1.0, -1.0 })
            EXPECT_LE (ulps (math::atan (s * x), atanl ((long double) (s * x))), 1.0) << s * x;
    for (const double y : { -3.0, -0.5, 0.25, 2.0, 7.0 })
        for (const double x : { -5.0, -1.0, -0.1, 0.3, 1.0, 4.0 })
            EXPECT_LE (ulps (math::atan2 (y, x), atan2l ((long double) y, (long double) x)), 1.0) << y << ", " << x;
}

TEST (PortableMath, SpecialCasesOfTheTwoArgumentArcTangent)
{
    const double pi = 3.141592653589793;
    struct Case { double y, x, expected; };
    for (const auto& c : { Case { 0.0, -0.0, pi }, Case { -0.0, -1.0, -pi }, Case { 1.0, 0.0, pi / 2 }, Case { -1.0, 0.0, -pi / 2 },
                           Case { 0.0, 2.0, 0.0 }, Case { inf, inf, pi / 4 }, Case { -inf, -inf, -3 * pi / 4 },
                           Case { 3.0, -inf, pi }, Case { -3.0, inf, -0.0 }, Case { inf, 5.0, pi / 2 },
                           Case { 1e300, 1e-300, pi / 2 }, Case { 1e-300, -1e300, pi }, Case { 0.5, 1.0, math::atan (0.5) } })
    {
        EXPECT_EQ (math::atan2 (c.y, c.x), c.expected) << c.y << ", " << c.x;
    }
    EXPECT_TRUE (std::signbit (math::atan2 (-0.0, 3.0)));
    EXPECT_TRUE (std::isnan (math::atan2 (notANumber, 1.0)));
    // Headings: atan2 (east, north), 0 facing north.
    EXPECT_EQ (math::atan2 (0.0, 1.0), 0.0);
    EXPECT_NEAR (math::atan2 (1.0, 0.0), pi / 2, 0.0);
}

TEST (SeedHash, TruncatesWrapsAndTreatsTheUnfiniteAsZero)
{
    EXPECT_EQ (hash01 (0.0), hash01 (notANumber));
    EXPECT_EQ (hash01 (0.0), hash01 (inf));
    EXPECT_EQ (hash01 (0.0), hash01 (-inf));
    EXPECT_EQ (hash01 (2.9), hash01 (2.0));
    EXPECT_EQ (hash01 (-2.9), hash01 (-2.0));
    EXPECT_EQ (hash01 (-1.0), hash01 (4294967295.0));
    EXPECT_EQ (hash01 (4294967296.0 + 17.0), hash01 (17.0));
    EXPECT_NE (hash01 (1.0), hash01 (2.0));
    // From the mixing steps by hand: h1 of 0 is 0xC10EDA53.
    const std::uint32_t h1 = 0xC10EDA53u, h2 = (h1 ^ (h1 >> 13)) * 0xC2B2AE35u, h3 = h2 ^ (h2 >> 16);
    EXPECT_EQ (hash01 (0.0), h3 / 4294967296.0);
}

TEST (SeedHash, SpreadsEvenlyOverTheUnitInterval)
{
    int bins[10] {};
    for (int i = 0; i < 20000; ++i)
    {
        const double h = hash01 (i * 104729.0 + 7919.0);
        ASSERT_GE (h, 0.0);
        ASSERT_LT (h, 1.0);
        ++bins[(int) (h * 10)];
    }
    for (const int b : bins)
        EXPECT_NEAR (b, 2000, 200);
}
