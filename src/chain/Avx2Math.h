#pragma once

// e^x and ln x on four doubles, accurate to a few units in the last place. Include only from
// sources compiled for AVX2 and FMA (DiodePairSolverAvx2.cpp, SpanMathAvx2.cpp).
#include <immintrin.h>

namespace tonewell::dsp::avx2_math
{
inline constexpr double ln2High = 6.93147180369123816490e-01;
inline constexpr double ln2Low = 1.90821492927058770002e-10;
inline constexpr double log2e = 1.4426950408889634;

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
inline constexpr InverseFactorials inverseFactorials;

inline __m256d splat (double x) noexcept { return _mm256_set1_pd (x); }

// 2^k for whole k well inside the exponent range.
inline __m256d powerOfTwo (__m256d k) noexcept
{
    const __m256i whole = _mm256_cvtepi32_epi64 (_mm256_cvtpd_epi32 (k));
    return _mm256_castsi256_pd (_mm256_slli_epi64 (_mm256_add_epi64 (whole, _mm256_set1_epi64x (1023)), 52));
}

// e^r for |r| <= ln 2 / 2 by its Taylor series to r^13 (remainder below 1e-17).
inline __m256d expReduced (__m256d r) noexcept
{
    __m256d p = splat (inverseFactorials.values[13]);
    for (int n = 12; n >= 0; --n)
        p = _mm256_fmadd_pd (p, r, splat (inverseFactorials.values[n]));
    return p;
}

// e^x for x clamped to -700..700 (NaN stays NaN): x = k ln 2 + r.
inline __m256d exp (__m256d x) noexcept
{
    x = _mm256_min_pd (splat (700.0), _mm256_max_pd (splat (-700.0), x));
    const __m256d k = _mm256_round_pd (_mm256_mul_pd (x, splat (log2e)), _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    __m256d r = _mm256_fnmadd_pd (k, splat (ln2High), x);
    r = _mm256_fnmadd_pd (k, splat (ln2Low), r);
    return _mm256_mul_pd (expReduced (r), powerOfTwo (k));
}

// 2^x for x clamped to -1000..1000 (NaN stays NaN): x = k + f, 2^f = e^(f ln 2).
inline __m256d exp2 (__m256d x) noexcept
{
    x = _mm256_min_pd (splat (1000.0), _mm256_max_pd (splat (-1000.0), x));
    const __m256d k = _mm256_round_pd (x, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    const __m256d r = _mm256_mul_pd (_mm256_sub_pd (x, k), splat (ln2High + ln2Low));
    return _mm256_mul_pd (expReduced (r), powerOfTwo (k));
}

// ln z for positive normal z: z = 2^e m with m in [sqrt(1/2), sqrt(2)), ln m = 2 atanh(s),
// s = (m - 1) / (m + 1), by its series to s^23 (|s| <= 0.172, remainder below 1e-18).
// Returns e and ln m apart so callers can scale them without losing the low bits.
inline void logParts (__m256d z, __m256d& e, __m256d& lnM) noexcept
{
    const __m256i bits = _mm256_castpd_si256 (z);
    const __m256d twoTo52 = splat (4503599627370496.0);
    const __m256i exponentBits = _mm256_or_si256 (_mm256_srli_epi64 (bits, 52), _mm256_castpd_si256 (twoTo52));
    e = _mm256_sub_pd (_mm256_sub_pd (_mm256_castsi256_pd (exponentBits), twoTo52), splat (1023.0));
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
    lnM = _mm256_mul_pd (_mm256_add_pd (s, s), t);
}

inline __m256d log (__m256d z) noexcept
{
    __m256d e, lnM;
    logParts (z, e, lnM);
    return _mm256_fmadd_pd (e, splat (ln2High), _mm256_fmadd_pd (e, splat (ln2Low), lnM));
}

inline __m256d log2 (__m256d z) noexcept
{
    __m256d e, lnM;
    logParts (z, e, lnM);
    return _mm256_fmadd_pd (lnM, splat (log2e), e);
}
} // namespace tonewell::dsp::avx2_math
