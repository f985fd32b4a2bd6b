/*
 * Computes sine, tangent, powers of two and base-2 logarithms from short series. Each function
 * first handles the inputs its reduction cannot take, then shrinks the argument to a small range
 * where the series converges fast. Sine and tangent share one reduction to a quarter turn, while
 * exp2 and log2 split off a whole exponent and work on the bits of a double directly.
 */
#include "chain/FilterMath.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace tonewell::dsp::cmath
{
namespace
{
constexpr double twoOverPi = 0.6366197723675814;
// Pi/2 split into three parts, largest first. Subtracting them in turn keeps low digits of the
// remainder that one rounded pi/2 would lose once the quadrant number is large.
constexpr double halfPi1 = 1.5707963267341256;
constexpr double halfPi2 = 6.077100506303966e-11;
constexpr double halfPi3 = 2.0222662487959506e-21;
constexpr double ln2 = 0.6931471805599453;
constexpr double reductionLimit = 16777216.0;

// Round half away from zero by truncation, as the designs expect.
std::int64_t roundHalfAway (double v) noexcept
{
    return static_cast<std::int64_t> (v >= 0.0 ? v + 0.5 : v - 0.5);
}

struct Reduced
{
    std::int64_t quadrant;
    double s; // sin of the reduced argument
    double c; // cos of the reduced argument
};

// Taylor coefficients 1/n! through 1/16!, Horner's rule in r^2.
double sinPoly (double r) noexcept
{
    const double r2 = r * r;
    double p = -1.0 / 1307674368000.0;   // -1/15!
    p = p * r2 + 1.0 / 6227020800.0;     // 1/13!
    p = p * r2 - 1.0 / 39916800.0;       // 1/11!
    p = p * r2 + 1.0 / 362880.0;         // 1/9!
    p = p * r2 - 1.0 / 5040.0;           // 1/7!
    p = p * r2 + 1.0 / 120.0;            // 1/5!
    p = p * r2 - 1.0 / 6.0;              // 1/3!
    return r + r * r2 * p;
}

double cosPoly (double r) noexcept
{
    const double r2 = r * r;
    double p = 1.0 / 20922789888000.0;   // 1/16!
    p = p * r2 - 1.0 / 87178291200.0;    // 1/14!
    p = p * r2 + 1.0 / 479001600.0;      // 1/12!
    p = p * r2 - 1.0 / 3628800.0;        // 1/10!
    p = p * r2 + 1.0 / 40320.0;          // 1/8!
    p = p * r2 - 1.0 / 720.0;            // 1/6!
    p = p * r2 + 1.0 / 24.0;             // 1/4!
    p = p * r2 - 0.5;
    return 1.0 + r2 * p;
}

Reduced reduce (double x) noexcept
{
    // The nearest multiple of pi/2 leaves r within about +-pi/4, where the polynomials are
    // accurate. For x = 3, x * 2/pi is 1.91, so q = 2 and r = -0.1416.
    const std::int64_t q = roundHalfAway (x * twoOverPi);
    const double qd = static_cast<double> (q);
    double r = x - qd * halfPi1;
    r -= qd * halfPi2;
    r -= qd * halfPi3;
    return { q, sinPoly (r), cosPoly (r) };
}

bool outsideReduction (double x) noexcept
{
    return ! (std::fabs (x) < reductionLimit); // also true for NaN
}

double powerOfTwo (std::int64_t k) noexcept
{
    if (k > 1023)
        return std::numeric_limits<double>::infinity();
    if (k < -1074)
        return 0.0;

    // Normal results put k + 1023 in the exponent field. Below 2^-1022 that field is zero and one
    // mantissa bit carries the value: k = -1074 sets bit 0, the smallest subnormal.
    std::uint64_t bits = 0;
    if (k >= -1022)
        bits = static_cast<std::uint64_t> (k + 1023) << 52;
    else
        bits = std::uint64_t { 1 } << static_cast<unsigned> (k + 1074); // subnormal

    double result;
    std::memcpy (&result, &bits, sizeof result);
    return result;
}
} // namespace

double sin (double x) noexcept
{
    if (outsideReduction (x))
        return std::numeric_limits<double>::quiet_NaN();

    const auto red = reduce (x);
    // Masking with 3 also wraps negative quadrants correctly: -1 becomes 3. For x = 3 the quadrant
    // is 2, so the result is -sin(-0.1416) = 0.1411.
    switch (red.quadrant & 3)
    {
        case 0: return red.s;
        case 1: return red.c;
        case 2: return -red.s;
        default: return -red.c;
    }
}

double tan (double x) noexcept
{
    if (outsideReduction (x))
        return std::numeric_limits<double>::quiet_NaN();

    const auto red = reduce (x);
    // An odd quadrant shifts the angle by a quarter turn, which turns s / c into -c / s. For x =
    // 2, q = 1 and r = 0.429, giving -2.185.
    return (red.quadrant & 1) == 0 ? red.s / red.c : -red.c / red.s;
}

double exp2 (double x) noexcept
{
    if (std::isnan (x))
        return x;
    // These limits also keep huge and infinite values away from the integer conversion below,
    // where they would be undefined.
    if (x >= 1024.0)
        return std::numeric_limits<double>::infinity();
    if (x <= -1075.0)
        return 0.0;

    // The whole part becomes an exponent and f stays within half of ln 2. For x = 2.75, k = 3 and
    // f = -0.173, so e is 0.841 and the result 6.727.
    const std::int64_t k = roundHalfAway (x);
    const double f = (x - static_cast<double> (k)) * ln2;

    // e^f through the f^13 term, Horner form: 1 + f(1 + f/2(1 + f/3(... (1 + f/13))))
    double e = 1.0;
    for (int n = 13; n >= 1; --n)
        e = 1.0 + f * e / static_cast<double> (n);

    return e * powerOfTwo (k);
}

double log2 (double x) noexcept
{
    if (std::isnan (x))
        return x;
    if (x < 0.0)
        return std::numeric_limits<double>::quiet_NaN();
    if (x == 0.0)
        return -std::numeric_limits<double>::infinity();
    if (std::isinf (x))
        return x;
    // Subnormals have no implicit leading bit, so they are scaled into the normal range before the
    // bits are split.
    if (x < std::numeric_limits<double>::min())
        return log2 (x * 18014398509481984.0) - 54.0; // 2^54

    std::uint64_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    int exponent = static_cast<int> ((bits >> 52) & 0x7ff) - 1022;
    bits = (bits & ~(std::uint64_t { 0x7ff } << 52)) | (std::uint64_t { 1022 } << 52);
    double m;
    std::memcpy (&m, &bits, sizeof m); // m in [0.5, 1)

    // Moving m to about 0.707..1.414 centres it on 1 and keeps z within +-0.172. It also makes
    // powers of two exact: 8 gives m = 1, z = 0 and exponent 3.
    if (m < 0.7071067811865476)
    {
        m *= 2.0;
        --exponent;
    }

    // Uses ln m = 2 (z + z^3/3 + z^5/5 + ...), with the odd powers taken as a series in z^2.
    const double z = (m - 1.0) / (m + 1.0);
    const double z2 = z * z;
    double series = 1.0 / 21.0;
    for (int n = 19; n >= 1; n -= 2)
        series = series * z2 + 1.0 / static_cast<double> (n);

    return static_cast<double> (exponent) + 2.0 * z * series * log2e;
}
} // namespace tonewell::dsp::cmath
