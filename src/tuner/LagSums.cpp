#include "LagSums.h"

#include <algorithm>

#if defined(__x86_64__)
    #include <immintrin.h>
#endif

namespace tonewell::tuner
{
namespace
{
// Lags worked out side by side: enough independent sums to keep the adders busy.
constexpr int lanes = 16;

// The terms a block's vector loop left over: j from `from` on, each lag on its own.
void finishLags (const double* x, int n, int first, int count, int from, double* sums) noexcept
{
    for (int k = 0; k < count; ++k)
    {
        const int lag = first + k;
        double r = sums[k];
        for (int j = from; j + lag < n; ++j)
            r += x[j] * x[j + lag];
        sums[k] = r;
    }
}

// The j for which every lag of the block first .. first + lanes - 1 has a term.
int commonTerms (int n, int first) noexcept { return std::max (0, n - first - (lanes - 1)); }

#if defined(__x86_64__)
// Products and sums stay separate instructions (no fused multiply-add: none is enabled
// here), so every lane rounds as the plain loop does.
void blockSse2 (const double* x, int n, int first, double* sums) noexcept
{
    const int common = commonTerms (n, first);
    __m128d r[lanes / 2];
    for (auto& v : r)
        v = _mm_setzero_pd();
    for (int j = 0; j < common; ++j)
    {
        const __m128d a = _mm_set1_pd (x[j]);
        const double* y = x + j + first;
        for (int v = 0; v < lanes / 2; ++v)
            r[v] = _mm_add_pd (r[v], _mm_mul_pd (a, _mm_loadu_pd (y + 2 * v)));
    }
    for (int v = 0; v < lanes / 2; ++v)
        _mm_storeu_pd (sums + 2 * v, r[v]);
    finishLags (x, n, first, lanes, common, sums);
}

__attribute__ ((target ("avx"))) void blockAvx (const double* x, int n, int first, double* sums) noexcept
{
    const int common = commonTerms (n, first);
    __m256d r0 = _mm256_setzero_pd(), r1 = r0, r2 = r0, r3 = r0;
    for (int j = 0; j < common; ++j)
    {
        const __m256d a = _mm256_broadcast_sd (x + j);
        const double* y = x + j + first;
        r0 = _mm256_add_pd (r0, _mm256_mul_pd (a, _mm256_loadu_pd (y)));
        r1 = _mm256_add_pd (r1, _mm256_mul_pd (a, _mm256_loadu_pd (y + 4)));
        r2 = _mm256_add_pd (r2, _mm256_mul_pd (a, _mm256_loadu_pd (y + 8)));
        r3 = _mm256_add_pd (r3, _mm256_mul_pd (a, _mm256_loadu_pd (y + 12)));
    }
    _mm256_storeu_pd (sums, r0);
    _mm256_storeu_pd (sums + 4, r1);
    _mm256_storeu_pd (sums + 8, r2);
    _mm256_storeu_pd (sums + 12, r3);
    finishLags (x, n, first, lanes, common, sums);
}

bool hasAvx() noexcept
{
    static const bool avx = __builtin_cpu_supports ("avx");
    return avx;
}
#endif
} // namespace

void lagSums (const double* x, int n, int first, int count, double* out) noexcept
{
    for (int done = 0; done < count; done += lanes)
    {
        // A whole block always: the lags past `count` cost little and are dropped.
        double sums[lanes] {};
#if defined(__x86_64__)
        if (hasAvx())
            blockAvx (x, n, first + done, sums);
        else
            blockSse2 (x, n, first + done, sums);
#else
        finishLags (x, n, first + done, lanes, 0, sums);
#endif
        std::copy (sums, sums + std::min (lanes, count - done), out + done);
    }
}
} // namespace tonewell::tuner
