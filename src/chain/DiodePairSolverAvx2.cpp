// The diode-pair solve four samples at a time; this file alone is compiled for AVX2 and FMA.
// e^x and ln x are polynomials accurate to a few units in the last place, so the voltages
// match the plain path's to rounding.
#include "chain/DiodePairSolver.h"

#include <immintrin.h>

#include <algorithm>

namespace tonewell::dsp::diode_pair_avx2
{
namespace
{
constexpr double ln2High = 6.93147180369123816490e-01;
constexpr double ln2Low = 1.90821492927058770002e-10;
constexpr double log2e = 1.4426950408889634;

struct InverseFactorials
{
    double values[14] {};
    constexpr InverseFactorials()
    {
        double factorial = 1.0;
        for (int n = 0; n < 14; ++n)
        {
            factorial *= n > 0 ? n : 1;
            values[n] = 1.0 / factorial;
        }
    }
};
constexpr InverseFactorials inverseFactorials;

__m256d splat (double x) noexcept { return _mm256_set1_pd (x); }

// 2^k for whole k well inside the exponent range.
__m256d powerOfTwo (__m256d k) noexcept
{
    const __m256i whole = _mm256_cvtepi32_epi64 (_mm256_cvtpd_epi32 (k));
    return _mm256_castsi256_pd (_mm256_slli_epi64 (_mm256_add_epi64 (whole, _mm256_set1_epi64x (1023)), 52));
}

// e^x for x clamped to -80..80: x = k ln 2 + r with |r| <= ln 2 / 2, e^r by its Taylor
// series to r^13 (remainder below 1e-17).
__m256d expClamped (__m256d x) noexcept
{
    x = _mm256_min_pd (_mm256_max_pd (x, splat (-80.0)), splat (80.0));
    const __m256d k = _mm256_round_pd (_mm256_mul_pd (x, splat (log2e)), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    __m256d r = _mm256_fnmadd_pd (k, splat (ln2High), x);
    r = _mm256_fnmadd_pd (k, splat (ln2Low), r);

    __m256d p = splat (inverseFactorials.values[13]);
    for (int n = 12; n >= 0; --n)
        p = _mm256_fmadd_pd (p, r, splat (inverseFactorials.values[n]));
    return _mm256_mul_pd (p, powerOfTwo (k));
}

// ln z for finite z >= 1: z = 2^e m with m in [sqrt(1/2), sqrt(2)), ln m = 2 atanh(s),
// s = (m - 1) / (m + 1), by its series to s^23 (|s| <= 0.172, remainder below 1e-18).
__m256d logAtLeastOne (__m256d z) noexcept
{
    const __m256i bits = _mm256_castpd_si256 (z);
    const __m256d twoTo52 = splat (4503599627370496.0);
    const __m256i exponentBits = _mm256_or_si256 (_mm256_srli_epi64 (bits, 52), _mm256_castpd_si256 (twoTo52));
    __m256d e = _mm256_sub_pd (_mm256_sub_pd (_mm256_castsi256_pd (exponentBits), twoTo52), splat (1023.0));
    __m256d m = _mm256_castsi256_pd (_mm256_or_si256 (_mm256_and_si256 (bits, _mm256_set1_epi64x (0x000FFFFFFFFFFFFFLL)),
                                                      _mm256_set1_epi64x (0x3FF0000000000000LL)));
    const __m256d high = _mm256_cmp_pd (m, splat (1.4142135623730951), _CMP_GT_OQ);
    m = _mm256_blendv_pd (m, _mm256_mul_pd (m, splat (0.5)), high);
    e = _mm256_add_pd (e, _mm256_and_pd (high, splat (1.0)));

    const __m256d s = _mm256_div_pd (_mm256_sub_pd (m, splat (1.0)), _mm256_add_pd (m, splat (1.0)));
    const __m256d s2 = _mm256_mul_pd (s, s);
    __m256d t = splat (1.0 / 23.0);
    for (int n = 21; n >= 1; n -= 2)
        t = _mm256_fmadd_pd (t, s2, splat (1.0 / n));
    const __m256d lnM = _mm256_mul_pd (_mm256_add_pd (s, s), t);
    return _mm256_fmadd_pd (e, splat (ln2High), _mm256_fmadd_pd (e, splat (ln2Low), lnM));
}
} // namespace

// Per quad: the current's size, 1 / R, the top of the bracket and the current's sign.
struct Lanes
{
    __m256d a, inverseR, upper, sign;
};

int solveQuads (const DiodePairSolver::Circuit& c, const float* stream, int total, double resistanceStart,
                double resistanceEnd, double* voltages) noexcept
{
    const __m256d signBit = splat (-0.0);
    const __m256d infinity = splat (__builtin_inf());
    const __m256d inverseSeries = splat (1.0 / c.seriesResistance);
    const __m256d halfInverseIs = splat (0.5 / c.saturationCurrent);
    const __m256d nVt = splat (c.thermalVoltage);
    const __m256d inverseNVt = splat (1.0 / c.thermalVoltage);
    const __m256d is = splat (c.saturationCurrent);
    const __m256d slopeScale = splat (c.saturationCurrent / c.thermalVoltage);
    const __m256d one = splat (1.0);
    const __m256d zero = _mm256_setzero_pd();
    const __m256d span = splat (resistanceEnd - resistanceStart);
    const __m256d start = splat (resistanceStart);
    const __m256d count = splat (static_cast<double> (total));

    // A group of quads goes through each Newton step together: the steps of one quad wait on
    // each other, those of different quads do not, so the processor overlaps them.
    constexpr int groupQuads = 8;
    Lanes lanes[groupQuads];
    __m256d v[groupQuads];

    int j = 0;
    while (j + 4 <= total)
    {
        const int quads = std::min (groupQuads, (total - j) / 4);
        for (int q = 0; q < quads; ++q)
        {
            const int at = j + 4 * q;
            const __m256d current = _mm256_mul_pd (_mm256_cvtps_pd (_mm_loadu_ps (stream + at)), inverseSeries);
            __m256d a = _mm256_andnot_pd (signBit, current);
            a = _mm256_and_pd (a, _mm256_cmp_pd (a, infinity, _CMP_LT_OQ)); // NaN and infinity carry no current

            const __m256d position = _mm256_set_pd (at + 4.0, at + 3.0, at + 2.0, at + 1.0);
            const __m256d resistance = _mm256_fmadd_pd (span, _mm256_div_pd (position, count), start);

            const __m256d y = _mm256_mul_pd (a, halfInverseIs);
            const __m256d asinhY = logAtLeastOne (_mm256_add_pd (y, _mm256_sqrt_pd (_mm256_fmadd_pd (y, y, one))));
            lanes[q].a = a;
            lanes[q].sign = _mm256_and_pd (signBit, current);
            lanes[q].inverseR = _mm256_div_pd (one, resistance);
            lanes[q].upper = _mm256_min_pd (_mm256_mul_pd (a, resistance), _mm256_mul_pd (nVt, asinhY));
            v[q] = lanes[q].upper;
        }

        for (int step = 0; step < DiodePairSolver::newtonSteps; ++step)
            for (int q = 0; q < quads; ++q)
            {
                const Lanes& l = lanes[q];
                const __m256d w = expClamped (_mm256_mul_pd (v[q], inverseNVt));
                const __m256d w2 = _mm256_mul_pd (w, w);
                const __m256d f = _mm256_fmadd_pd (is, _mm256_sub_pd (w2, one), _mm256_mul_pd (w, _mm256_fmsub_pd (v[q], l.inverseR, l.a)));
                const __m256d slope = _mm256_fmadd_pd (slopeScale, _mm256_add_pd (w2, one), _mm256_mul_pd (w, l.inverseR));
                const __m256d next = _mm256_sub_pd (v[q], _mm256_div_pd (f, slope));
                v[q] = _mm256_max_pd (_mm256_min_pd (next, l.upper), zero);
            }

        for (int q = 0; q < quads; ++q)
            _mm256_storeu_pd (voltages + j + 4 * q, _mm256_or_pd (v[q], lanes[q].sign));
        j += 4 * quads;
    }
    return j;
}
} // namespace tonewell::dsp::diode_pair_avx2
