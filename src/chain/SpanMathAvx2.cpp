// The vector passes of SpanMath; this file alone is compiled for AVX2 and FMA.
#include "chain/Avx2Math.h"

namespace tonewell::dsp::span_math_avx2
{
int exp2 (const double* in, double* out, int n) noexcept
{
    int i = 0;
    for (; i + 4 <= n; i += 4)
        _mm256_storeu_pd (out + i, avx2_math::exp2 (_mm256_loadu_pd (in + i)));
    return i;
}

int log2 (const double* in, double* out, int n) noexcept
{
    int i = 0;
    for (; i + 4 <= n; i += 4)
        _mm256_storeu_pd (out + i, avx2_math::log2 (_mm256_loadu_pd (in + i)));
    return i;
}
} // namespace tonewell::dsp::span_math_avx2
