// The sine, cosine, exponential, logarithm and arc tangents of the freely distributable maths library
// of Sun Microsystems, as its FreeBSD descendant computes them, written out so that results
// never depend on the platform's library. Every constant below is exact in binary.
#include "solvane/world/PortableMath.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace tonewell::solvane::math
{
namespace
{
// The high word holds the sign, the exponent and the top 20 mantissa bits. With the sign masked
// off, comparing these words as integers orders the magnitudes, which is how the functions below
// choose their ranges. Copying with memcpy avoids the aliasing rules that a pointer cast would
// break.
std::uint32_t highWord (double x)
{
    std::uint64_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return (std::uint32_t) (bits >> 32);
}

std::uint32_t lowWord (double x)
{
    std::uint64_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return (std::uint32_t) bits;
}

// Inverse of the two functions above: high 0x3ff00000 with low 0 is 1.0.
double fromWords (std::uint32_t high, std::uint32_t low)
{
    const std::uint64_t bits = ((std::uint64_t) high << 32) | low;
    double x;
    std::memcpy (&x, &bits, sizeof x);
    return x;
}

// sin on [-pi/4, pi/4]; y is the tail of x, used when tail is set.
double kernelSin (double x, double y, bool tail)
{
    constexpr double S1 = -1.66666666666666324348e-01;
    constexpr double S2 = 8.33333333332248946124e-03;
    constexpr double S3 = -1.98412698298579493134e-04;
    constexpr double S4 = 2.75573137070700676789e-06;
    constexpr double S5 = -2.50507602534068634195e-08;
    constexpr double S6 = 1.58969099521155010221e-10;
    const double z = x * x;
    const double w = z * z;
    // The grouping is part of the result: floating-point addition is not associative, so a
    // rearranged polynomial can differ in its last bits.
    const double r = S2 + z * (S3 + z * S4) + z * w * (S5 + z * S6);
    const double v = z * x;
    if (! tail)
        return x + v * (S1 + z * r);
    // Equal to the form above plus y (1 - z / 2), the effect of the tail to first order.
    return x - ((z * (0.5 * y - v * r) - y) - v * S1);
}

// cos on the same range as kernelSin, with y again the tail of x. The tail enters as -x * y,
// because the slope of cos near x is about -x.
double kernelCos (double x, double y)
{
    constexpr double C1 = 4.16666666666666019037e-02;
    constexpr double C2 = -1.38888888888741095749e-03;
    constexpr double C3 = 2.48015872894767294178e-05;
    constexpr double C4 = -2.75573143513906633035e-07;
    constexpr double C5 = 2.08757232129817482790e-09;
    constexpr double C6 = -1.13596475577881948265e-11;
    const double z = x * x;
    double w = z * z;
    const double r = z * (C1 + z * (C2 + z * C3)) + w * w * (C4 + z * (C5 + z * C6));
    const double hz = 0.5 * z;
    w = 1.0 - hz;
    // (1.0 - w) - hz recovers what rounding took from 1 - hz, and it is added together with the
    // other small terms.
    return w + (((1.0 - w) - hz) + (z * r - x * y));
}

// x - n pi/2 as y[0] + y[1], returning n, for pi/4 < |x| <= about 2^20 pi/2.
int reduceHalfPi (double x, double y[2])
{
    // pi/2 is split into leading parts with few significant bits, so that fn times a part is
    // exact, each with a tail (the names ending in t) for the remainder. The second and third
    // splits carry pi/2 to more bits than the one before.
    constexpr double invpio2 = 6.36619772367581382433e-01;
    constexpr double pio2_1 = 1.57079632673412561417e+00;
    constexpr double pio2_1t = 6.07710050650619224932e-11;
    constexpr double pio2_2 = 6.07710050630396597660e-11;
    constexpr double pio2_2t = 2.02226624879595063154e-21;
    constexpr double pio2_3 = 2.02226624871116645580e-21;
    constexpr double pio2_3t = 8.47842766036889956997e-32;

    const std::int32_t hx = (std::int32_t) highWord (x);
    const std::int32_t ix = hx & 0x7fffffff;
    if (ix < 0x4002d97c) // |x| < 3pi/4: n is +-1
    {
        if (hx > 0)
        {
            double z = x - pio2_1;
            // When x shares the high word of pi/2, the subtraction cancels most of its bits and
            // the first tail is too coarse for what remains.
            if (ix != 0x3ff921fb)
            {
                y[0] = z - pio2_1t;
                y[1] = (z - y[0]) - pio2_1t;
            }
            else // near pi/2: a third of pi/2 more
            {
                z -= pio2_2;
                y[0] = z - pio2_2t;
                y[1] = (z - y[0]) - pio2_2t;
            }
            return 1;
        }
        // The mirror image of the positive case: pi/2 is added and n is -1.
        double z = x + pio2_1;
        if (ix != 0x3ff921fb)
        {
            y[0] = z + pio2_1t;
            y[1] = (z - y[0]) + pio2_1t;
        }
        else
        {
            z += pio2_2;
            y[0] = z + pio2_2t;
            y[1] = (z - y[0]) + pio2_2t;
        }
        return -1;
    }

    const double t0 = std::fabs (x);
    // Rounds to the nearest multiple of pi/2: for |x| = 4, 2.546 + 0.5 truncates to 3, leaving 4 -
    // 4.712 = -0.712.
    const int n = (int) (t0 * invpio2 + 0.5);
    const double fn = (double) n;
    double r = t0 - fn * pio2_1;
    double w = fn * pio2_1t;
    const int j = ix >> 20;
    y[0] = r - w;
    // The drop in exponent from x to the remainder tells how many leading bits cancelled, and so
    // whether the split used was long enough.
    int i = j - (int) ((highWord (y[0]) >> 20) & 0x7ff);
    if (i > 16) // cancellation: a second split of pi/2
    {
        double t = r;
        w = fn * pio2_2;
        r = t - w;
        // (t - r) - w is the rounding error of the subtraction just made; folding it into w keeps
        // it for y[0] and y[1].
        w = fn * pio2_2t - ((t - r) - w);
        y[0] = r - w;
        i = j - (int) ((highWord (y[0]) >> 20) & 0x7ff);
        if (i > 49) // and a third
        {
            t = r;
            w = fn * pio2_3;
            r = t - w;
            w = fn * pio2_3t - ((t - r) - w);
            y[0] = r - w;
        }
    }
    // The part of r - w that did not fit into y[0].
    y[1] = (r - y[0]) - w;
    // The work was done on |x|, so a negative x negates both parts and n.
    if (hx < 0)
    {
        y[0] = -y[0];
        y[1] = -y[1];
        return -n;
    }
    return n;
}

// Up to this bound n is short enough for fn * pio2_1 to be exact; sin and cos pass larger finite
// arguments to the standard library.
constexpr std::int32_t largestReduced = 0x413921fb; // high word of 2^20 pi/2
} // namespace

double sin (double x)
{
    const std::int32_t ix = (std::int32_t) (highWord (x) & 0x7fffffff);
    if (ix <= 0x3fe921fb)
    {
        // Here x^3 / 6 is too small to change x. Returning x also keeps the sign of zero.
        if (ix < 0x3e500000) // |x| < 2^-26
            return x;
        return kernelSin (x, 0.0, false);
    }
    // x - x makes a NaN from an infinity and passes a NaN on.
    if (ix >= 0x7ff00000)
        return x - x;
    if (ix > largestReduced)
        return std::sin (x);
    double y[2];
    // The low two bits of n name the quadrant, for negative n too: -1 & 3 is 3, and sin (r - pi/2)
    // is -cos r, the default case.
    switch (reduceHalfPi (x, y) & 3)
    {
        case 0: return kernelSin (y[0], y[1], true);
        case 1: return kernelCos (y[0], y[1]);
        case 2: return -kernelSin (y[0], y[1], true);
        default: return -kernelCos (y[0], y[1]);
    }
}

double cos (double x)
{
    const std::int32_t ix = (std::int32_t) (highWord (x) & 0x7fffffff);
    if (ix <= 0x3fe921fb)
    {
        // x^2 / 2 is below half the spacing of doubles under 1, so the result rounds to 1.
        if (ix < 0x3e46a09e) // |x| < 2^-27 sqrt 2
            return 1.0;
        return kernelCos (x, 0.0);
    }
    if (ix >= 0x7ff00000)
        return x - x;
    if (ix > largestReduced)
        return std::cos (x);
    double y[2];
    // Each case is one quarter turn ahead of the same case in sin. For x = 4, n is 3 and r is
    // -0.712, so cos 4 = sin (-0.712) = -0.654.
    switch (reduceHalfPi (x, y) & 3)
    {
        case 0: return kernelCos (y[0], y[1]);
        case 1: return -kernelSin (y[0], y[1], true);
        case 2: return -kernelCos (y[0], y[1]);
        default: return kernelSin (y[0], y[1], true);
    }
}

// Writes x as k ln2 + r with |r| at most about ln2 / 2, approximates e^r and scales it by 2^k. For
// x = 1, k is 1 and r is 0.3069, so the result is 1.3591 * 2 = 2.7183.
double exp (double x)
{
    constexpr double overflow = 7.09782712893383973096e+02;
    constexpr double underflow = -7.45133219101941108420e+02;
    constexpr double ln2Hi[2] = { 6.93147180369123816490e-01, -6.93147180369123816490e-01 };
    constexpr double ln2Lo[2] = { 1.90821492927058770002e-10, -1.90821492927058770002e-10 };
    constexpr double halves[2] = { 0.5, -0.5 };
    constexpr double invln2 = 1.44269504088896338700e+00;
    constexpr double P1 = 1.66666666666666019037e-01;
    constexpr double P2 = -2.77777777770155933842e-03;
    constexpr double P3 = 6.61375632143793436117e-05;
    constexpr double P4 = -1.65339022054652515390e-06;
    constexpr double P5 = 4.13813679705723846039e-08;
    constexpr double twom1000 = 9.33263618503218878990e-302; // 2^-1000

    std::uint32_t hx = highWord (x);
    const int sign = (int) ((hx >> 31) & 1);
    hx &= 0x7fffffff;

    if (hx >= 0x40862E42) // |x| >= 709.78...
    {
        if (hx >= 0x7ff00000)
        {
            if (((hx & 0xfffff) | lowWord (x)) != 0)
                return x + x; // NaN
            // Only the infinities get here: +inf stays, -inf gives 0.
            return sign == 0 ? x : 0.0;
        }
        // The high-word test is only a coarse gate. Arguments such as -710 pass both exact limits
        // and go on to a subnormal result.
        if (x > overflow)
            return HUGE_VAL;
        if (x < underflow)
            return 0.0;
    }

    double hi = 0.0, lo = 0.0;
    int k = 0;
    if (hx > 0x3fd62e42) // |x| > ln2 / 2
    {
        if (hx < 0x3FF0A2B2) // and < 1.5 ln2
        {
            hi = x - ln2Hi[sign];
            lo = ln2Lo[sign];
            // Gives 1 for positive x and -1 for negative x, sparing the multiplication and
            // rounding of the general case.
            k = 1 - sign - sign;
        }
        else
        {
            // The cast truncates towards zero, so the half takes the sign of x to round to
            // nearest: x = -3 gives -4.328 - 0.5, hence k = -4.
            k = (int) (invln2 * x + halves[sign]);
            const double t = k;
            // ln2Hi ends in zero bits, so t * ln2Hi[0] is exact; lo carries the rest of k ln2 and
            // is used again in the final sum.
            hi = x - t * ln2Hi[0];
            lo = t * ln2Lo[0];
        }
        x = hi - lo;
    }
    else if (hx < 0x3e300000) // |x| < 2^-28
    {
        return 1.0 + x;
    }

    const double t = x * x;
    // 2^k (2^(k + 1000) below the normal range), built in its exponent field.
    const std::uint32_t scaleK = (std::uint32_t) (k >= -1021 ? k : k + 1000);
    // For k = 3 the high word is 0x3ff00000 + 0x300000 = 0x40200000, which is 8.0. A negative k
    // works through unsigned wrap-around.
    const double twopk = fromWords (0x3ff00000u + (scaleK << 20), 0);
    const double c = x - t * (P1 + t * (P2 + t * (P3 + t * (P4 + t * P5))));
    if (k == 0)
        return 1.0 - ((x * c) / (c - 2.0) - x);
    // This is 1 + r + r c / (2 - c) with r kept as hi - lo, so the rounding of x = hi - lo does
    // not reach the result.
    const double y = 1.0 - ((lo - (x * c) / (2.0 - c)) - hi);
    if (k >= -1021)
    {
        // For k = 1024 the exponent field of twopk would be that of infinity, so the scaling is
        // done in two finite steps.
        if (k == 1024)
            return y * 2.0 * 8.98846567431157953865e+307; // 2^1023
        return y * twopk;
    }
    // twopk holds 2^(k + 1000) here, so y * twopk is still normal and only the last product rounds
    // into the subnormal range.
    return y * twopk * twom1000;
}

double log (double x)
{
    constexpr double ln2Hi = 6.93147180369123816490e-01; // low 21 bits zero: k ln2Hi is exact
    constexpr double ln2Lo = 1.90821492927058770002e-10;
    constexpr double two54 = 1.80143985094819840000e+16;
    // log (1 + f) = f - hfsq + s (hfsq + R), R a minimax polynomial in s^2, s = f / (2 + f).
    constexpr double Lg1 = 6.666666666666735130e-01;
    constexpr double Lg2 = 3.999999999940941908e-01;
    constexpr double Lg3 = 2.857142874366239149e-01;
    constexpr double Lg4 = 2.222219843214978396e-01;
    constexpr double Lg5 = 1.818357216161805012e-01;
    constexpr double Lg6 = 1.531383769920937332e-01;
    constexpr double Lg7 = 1.479819860511658591e-01;

    std::int32_t hx = (std::int32_t) highWord (x);
    const std::uint32_t lx = lowWord (x);
    int k = 0;
    // The comparison is signed, so a set sign bit also lands in this branch. Zero of either sign
    // is tested first and gives minus infinity; other negative values give NaN.
    if (hx < 0x00100000) // below the normal range, zero or negative
    {
        if (((hx & 0x7fffffff) | (std::int32_t) lx) == 0)
            return -std::numeric_limits<double>::infinity();
        if (hx < 0)
            return std::numeric_limits<double>::quiet_NaN();
        // k is lowered by 54 to balance the factor 2^54, and hx is read again because the product
        // has a new exponent.
        k -= 54; // a subnormal: scale into the normal range first
        x *= two54;
        hx = (std::int32_t) highWord (x);
    }
    if (hx >= 0x7ff00000)
        return x + x; // inf or NaN
    k += (hx >> 20) - 1023;
    hx &= 0x000fffff;
    // x = 2^k (1 + f) with 1 + f in [sqrt(2)/2, sqrt(2)): halve the mantissa above sqrt(2).
    const std::int32_t i = (hx + 0x95f64) & 0x100000;
    // For x = 3 the mantissa 1.5 lies above sqrt(2), so x becomes 0.75 and k rises from 1 to 2: 2
    // ln2 + log 0.75 = 1.0986.
    x = fromWords ((std::uint32_t) (hx | (i ^ 0x3ff00000)), lowWord (x));
    k += i >> 20;
    const double f = x - 1.0;
    const double dk = (double) k;
    // Adding 2 and masking wraps the top of the mantissa range round to 0, so one comparison
    // catches values just below and just above 1.
    if ((0x000fffff & (2 + hx)) < 3) // |f| < 2^-20: three terms of the series suffice
    {
        // An exact power of two: log 8 is 3 ln2, with no polynomial error.
        if (f == 0.0)
            return k == 0 ? 0.0 : dk * ln2Hi + dk * ln2Lo;
        const double R = f * f * (0.5 - 0.33333333333333333 * f);
        // The small terms are combined first and the large dk * ln2Hi comes last, so their low
        // bits survive.
        return k == 0 ? f - R : dk * ln2Hi - ((R - dk * ln2Lo) - f);
    }
    const double s = f / (2.0 + f);
    const double z = s * s;
    const double w = z * z;
    const double t1 = w * (Lg2 + w * (Lg4 + w * Lg6));
    const double t2 = z * (Lg1 + w * (Lg3 + w * (Lg5 + w * Lg7)));
    const double R = t2 + t1;
    // Beside the sqrt(2) fold (a mantissa of 1.38 to 1.42), where |f| is largest, the
    // half-square form keeps the error under 1 ulp; elsewhere s (f - R) is enough.
    if (((hx - 0x6147a) | (0x6b851 - hx)) > 0)
    {
        const double hfsq = 0.5 * f * f;
        return k == 0 ? f - (hfsq - s * (hfsq + R)) : dk * ln2Hi - ((hfsq - (s * (hfsq + R) + dk * ln2Lo)) - f);
    }
    return k == 0 ? f - s * (f - R) : dk * ln2Hi - ((s * (f - R) - dk * ln2Lo) - f);
}

// Moves |x| near 0 by subtracting the angle of a reference point (1/2, 1, 3/2 or infinity),
// evaluates an odd polynomial and adds that angle back. For x = 2 the point is 3/2 and the reduced
// argument 0.5 / 4 = 0.125, so the result is 0.9828 + 0.1244 = 1.1071.
double atan (double x)
{
    // Angles of the four reference points, indexed by id; atanLo holds what rounding took from
    // atanHi.
    static constexpr double atanHi[] = { 4.63647609000806093515e-01, 7.85398163397448278999e-01,
                                         9.82793723247329054082e-01, 1.57079632679489655800e+00 };
    static constexpr double atanLo[] = { 2.26987774529616870924e-17, 3.06161699786838301793e-17,
                                         1.39033110312309984516e-17, 6.12323399573676603587e-17 };
    static constexpr double aT[] = { 3.33333333333329318027e-01, -1.99999999998764832476e-01,
                                     1.42857142725034663711e-01, -1.11111104054623557880e-01,
                                     9.09088713343650656196e-02, -7.69187620504482999495e-02,
                                     6.66107313738753120669e-02, -5.83357013379057348645e-02,
                                     4.97687799461593236017e-02, -3.65315727442169155270e-02,
                                     1.62858201153657823623e-02 };

    const std::int32_t hx = (std::int32_t) highWord (x);
    const std::int32_t ix = hx & 0x7fffffff;
    int id;
    if (ix >= 0x44100000) // |x| >= 2^66
    {
        if (ix > 0x7ff00000 || (ix == 0x7ff00000 && lowWord (x) != 0))
            return x + x;
        // The distance to pi/2 is about 1 / |x|, too small to show in the result.
        return hx > 0 ? atanHi[3] + atanLo[3] : -atanHi[3] - atanLo[3];
    }
    if (ix < 0x3fdc0000) // |x| < 7/16
    {
        if (ix < 0x3e400000) // |x| < 2^-27
            return x;
        id = -1;
    }
    else
    {
        x = std::fabs (x);
        if (ix < 0x3ff30000) // < 19/16
        {
            if (ix < 0x3fe60000) // 7/16 .. 11/16
            {
                id = 0;
                // (x - 1/2) / (1 + x / 2) with both sides doubled.
                x = (2.0 * x - 1.0) / (2.0 + x);
            }
            else // 11/16 .. 19/16
            {
                id = 1;
                x = (x - 1.0) / (x + 1.0);
            }
        }
        else if (ix < 0x40038000) // < 39/16
        {
            id = 2;
            x = (x - 1.5) / (1.0 + 1.5 * x);
        }
        else
        {
            id = 3;
            // For positive x, atan x = pi/2 + atan (-1 / x), so a large argument becomes a small
            // negative one.
            x = -1.0 / x;
        }
    }
    const double z = x * x;
    const double w = z * z;
    // s1 and s2 take alternate coefficients, each as a polynomial in w = z^2; their sum is the
    // whole series in z.
    const double s1 = z * (aT[0] + w * (aT[2] + w * (aT[4] + w * (aT[6] + w * (aT[8] + w * aT[10])))));
    const double s2 = w * (aT[1] + w * (aT[3] + w * (aT[5] + w * (aT[7] + w * aT[9]))));
    // In this range x was not made positive, so no sign needs restoring.
    if (id < 0)
        return x - x * (s1 + s2);
    const double r = atanHi[id] - ((x * (s1 + s2) - atanLo[id]) - x);
    return hx < 0 ? -r : r;
}

double atan2 (double y, double x)
{
    constexpr double pi_o_4 = 7.8539816339744827900E-01;
    constexpr double pi_o_2 = 1.5707963267948965580E+00;
    constexpr double pi = 3.1415926535897931160E+00;
    constexpr double pi_lo = 1.2246467991473531772E-16;

    const std::int32_t hx = (std::int32_t) highWord (x);
    const std::uint32_t lx = lowWord (x);
    const std::int32_t ix = hx & 0x7fffffff;
    const std::int32_t hy = (std::int32_t) highWord (y);
    const std::uint32_t ly = lowWord (y);
    const std::int32_t iy = hy & 0x7fffffff;
    if (std::isnan (x) || std::isnan (y))
        return x + y;
    if (hx == 0x3ff00000 && lx == 0) // x = 1
        return atan (y);
    // Bit 0 is the sign of y and bit 1 the sign of x. They come from the bits rather than from a
    // comparison, so -0.0 counts as negative: y = -0.0 with x = -1 gives m = 3 and -pi.
    const int m = (int) (((std::uint32_t) hy >> 31) & 1) | (int) (((std::uint32_t) hx >> 30) & 2);

    if ((iy | (std::int32_t) ly) == 0) // y = 0
    {
        switch (m)
        {
            case 0:
            // Returning y itself keeps the sign of its zero.
            case 1: return y;
            case 2: return pi;
            default: return -pi;
        }
    }
    if ((ix | (std::int32_t) lx) == 0) // x = 0
        return hy < 0 ? -pi_o_2 : pi_o_2;
    if (ix == 0x7ff00000) // x infinite
    {
        if (iy == 0x7ff00000)
        {
            switch (m)
            {
                case 0: return pi_o_4;
                case 1: return -pi_o_4;
                case 2: return 3.0 * pi_o_4;
                default: return -3.0 * pi_o_4;
            }
        }
        switch (m)
        {
            case 0: return 0.0;
            case 1: return -0.0;
            case 2: return pi;
            default: return -pi;
        }
    }
    if (iy == 0x7ff00000)
        return hy < 0 ? -pi_o_2 : pi_o_2;

    // The difference of the exponents, close to log2 |y / x|, found without a division that could
    // overflow.
    const int k = (iy - ix) >> 20;
    double z;
    int quadrant = m;
    if (k > 60) // |y/x| > 2^60
    {
        z = pi_o_2 + 0.5 * pi_lo;
        // The angle is pi/2 to working precision whichever sign x has, so only the sign of y is
        // kept.
        quadrant &= 1;
    }
    else if (hx < 0 && k < -60)
        z = 0.0;
    else
        z = atan (std::fabs (y / x));
    // z is the first-quadrant angle of |y / x|, moved here to its own quadrant. For y = 1, x = -1,
    // z is pi/4 and case 2 gives 3 pi/4; pi_lo supplies the part of pi that the constant rounds
    // off.
    switch (quadrant)
    {
        case 0: return z;
        case 1: return -z;
        case 2: return pi - (z - pi_lo);
        default: return (z - pi_lo) - pi;
    }
}

double hypot (double x, double y)
{
    const double r = std::sqrt (x * x + y * y);
    // The infinity test comes first because r would be NaN for an infinity paired with a NaN.
    return std::isinf (x) || std::isinf (y) ? std::numeric_limits<double>::infinity() : r;
}

double hypot (double x, double y, double z)
{
    const double r = std::sqrt (x * x + y * y + z * z);
    return std::isinf (x) || std::isinf (y) || std::isinf (z) ? std::numeric_limits<double>::infinity() : r;
}
} // namespace tonewell::solvane::math
