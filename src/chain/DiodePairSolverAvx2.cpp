// The diode-pair solve four samples at a time; this file alone is compiled for AVX2 and FMA
// (and uses no standard-library templates, whose shared copies could end up with AVX2 code).
// Its e^x and ln x are accurate to a few units in the last place, so the voltages match the
// plain path's to rounding.
#include "chain/DiodePairSolver.h"

#include "chain/Avx2Math.h"


namespace tonewell::dsp::diode_pair_avx2
{
namespace
{
using namespace avx2_math;

// e^x with the exponent held to -80..80, as the circuit's equation has it.
__m256d expClamped (__m256d x) noexcept
{
    return avx2_math::exp (_mm256_min_pd (_mm256_max_pd (x, splat (-80.0)), splat (80.0)));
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
    // A step that moved every voltage by less than this share leaves the next one below
    // 1e-15 of it (the network's f'' / f' is below 1 / nVt), so the group stops there.
    const __m256d settled = splat (1e-8);

    // A group of quads goes through each Newton step together: the steps of one quad wait on
    // each other, those of different quads do not, so the processor overlaps them.
    constexpr int groupQuads = 8;
    Lanes lanes[groupQuads];
    __m256d v[groupQuads];

    int j = 0;
    while (j + 4 <= total)
    {
        const int quads = (total - j) / 4 < groupQuads ? (total - j) / 4 : groupQuads;
        for (int q = 0; q < quads; ++q)
        {
            const int at = j + 4 * q;
            const __m256d current = _mm256_mul_pd (_mm256_cvtps_pd (_mm_loadu_ps (stream + at)), inverseSeries);
            __m256d a = _mm256_andnot_pd (signBit, current);
            a = _mm256_and_pd (a, _mm256_cmp_pd (a, infinity, _CMP_LT_OQ)); // NaN and infinity carry no current

            const __m256d position = _mm256_set_pd (at + 4.0, at + 3.0, at + 2.0, at + 1.0);
            const __m256d resistance = _mm256_fmadd_pd (span, _mm256_div_pd (position, count), start);

            const __m256d y = _mm256_mul_pd (a, halfInverseIs);
            const __m256d asinhY = avx2_math::log (_mm256_add_pd (y, _mm256_sqrt_pd (_mm256_fmadd_pd (y, y, one))));
            lanes[q].a = a;
            lanes[q].sign = _mm256_and_pd (signBit, current);
            lanes[q].inverseR = _mm256_div_pd (one, resistance);
            lanes[q].upper = _mm256_min_pd (_mm256_mul_pd (a, resistance), _mm256_mul_pd (nVt, asinhY));
            v[q] = lanes[q].upper;
        }

        for (int step = 0; step < DiodePairSolver::newtonSteps; ++step)
        {
            __m256d moving = zero;
            for (int q = 0; q < quads; ++q)
            {
                const Lanes& l = lanes[q];
                const __m256d w = expClamped (_mm256_mul_pd (v[q], inverseNVt));
                const __m256d w2 = _mm256_mul_pd (w, w);
                const __m256d f = _mm256_fmadd_pd (is, _mm256_sub_pd (w2, one), _mm256_mul_pd (w, _mm256_fmsub_pd (v[q], l.inverseR, l.a)));
                const __m256d slope = _mm256_fmadd_pd (slopeScale, _mm256_add_pd (w2, one), _mm256_mul_pd (w, l.inverseR));
                const __m256d next = _mm256_max_pd (_mm256_min_pd (_mm256_sub_pd (v[q], _mm256_div_pd (f, slope)), l.upper), zero);
                const __m256d change = _mm256_andnot_pd (signBit, _mm256_sub_pd (next, v[q]));
                moving = _mm256_or_pd (moving, _mm256_cmp_pd (change, _mm256_mul_pd (settled, next), _CMP_GT_OQ));
                v[q] = next;
            }
            if (_mm256_movemask_pd (moving) == 0)
                break;
        }

        for (int q = 0; q < quads; ++q)
            _mm256_storeu_pd (voltages + j + 4 * q, _mm256_or_pd (v[q], lanes[q].sign));
        j += 4 * quads;
    }
    return j;
}
} // namespace tonewell::dsp::diode_pair_avx2
