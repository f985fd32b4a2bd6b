/*
 * Computes, for a run of consecutive lags, the sum of x[j] * x[j + lag] over the pairs that fit
 * into n samples. The lags are handled in blocks of 16 or 32, with one vector lane per lag. A
 * block first adds the terms that all its lags have in common, then finishLags adds the few that
 * the shorter lags have left. lagSums tries the kernels from widest to plain and stops at the
 * first that this processor can run.
 */
#include "LagSums.h"

#include <algorithm>

#if defined(__x86_64__)
    #include <immintrin.h>
#endif

namespace tonewell::tuner
{
namespace
{
// Lags worked out side by side: enough independent sums to keep the adders busy (twice as
// many with 512-bit vectors).
constexpr int lanes = 16;
constexpr int wideLanes = 32;

// The terms a block's vector loop left over: j from `from` on, each lag on its own.
void finishLags (const double* x, int n, int first, int count, int from, double* sums) noexcept
{
    // Continues from what sums already holds, so that must be the total of the terms before
    // `from`, or zero. A lag of n or more has no terms and stays as it is.
    for (int k = 0; k < count; ++k)
    {
        const int lag = first + k;
        double r = sums[k];
        for (int j = from; j + lag < n; ++j)
            r += x[j] * x[j + lag];
        sums[k] = r;
    }
}

// The j for which every lag of the block first .. first + width - 1 has a term.
int commonTerms (int n, int first, int width = lanes) noexcept { return std::max (0, n - first - (width - 1)); }

#if defined(__x86_64__)
// Products and sums stay separate instructions (no fused multiply-add: none is enabled
// here), so every lane rounds as the plain loop does.
void blockSse2 (const double* x, int n, int first, double* sums) noexcept
{
    // For n = 100 and first = 10 this is 75: at j = 74 the longest lag, 25, reads x[99], the last
    // sample. When it is 0, finishLags does the whole block.
    const int common = commonTerms (n, first);
    __m128d r[lanes / 2];
    for (auto& v : r)
        v = _mm_setzero_pd();
    for (int j = 0; j < common; ++j)
    {
        const __m128d a = _mm_set1_pd (x[j]);
        const double* y = x + j + first;
        // One sample is multiplied by 16 neighbours at once. The loads are unaligned because y
        // moves by a single double per step.
        for (int v = 0; v < lanes / 2; ++v)
            r[v] = _mm_add_pd (r[v], _mm_mul_pd (a, _mm_loadu_pd (y + 2 * v)));
    }
    for (int v = 0; v < lanes / 2; ++v)
        _mm_storeu_pd (sums + 2 * v, r[v]);
    finishLags (x, n, first, lanes, common, sums);
}

// The attribute allows AVX in this function alone, so it may be called just where hasAvx is true;
// elsewhere the instructions would fault.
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

__attribute__ ((target ("avx512f"))) void blockAvx512 (const double* x, int n, int first, double* sums) noexcept
{
    // With 32 lags the common part is shorter: 59 terms for n = 100 and first = 10.
    const int common = commonTerms (n, first, wideLanes);
    __m512d r0 = _mm512_setzero_pd(), r1 = r0, r2 = r0, r3 = r0;
    for (int j = 0; j < common; ++j)
    {
        const __m512d a = _mm512_set1_pd (x[j]);
        const double* y = x + j + first;
        r0 = _mm512_add_pd (r0, _mm512_mul_pd (a, _mm512_loadu_pd (y)));
        r1 = _mm512_add_pd (r1, _mm512_mul_pd (a, _mm512_loadu_pd (y + 8)));
        r2 = _mm512_add_pd (r2, _mm512_mul_pd (a, _mm512_loadu_pd (y + 16)));
        r3 = _mm512_add_pd (r3, _mm512_mul_pd (a, _mm512_loadu_pd (y + 24)));
    }
    _mm512_storeu_pd (sums, r0);
    _mm512_storeu_pd (sums + 8, r1);
    _mm512_storeu_pd (sums + 16, r2);
    _mm512_storeu_pd (sums + 24, r3);
    finishLags (x, n, first, wideLanes, common, sums);
}

bool hasAvx() noexcept
{
    // The static keeps the answer, so the processor is asked once.
    static const bool avx = __builtin_cpu_supports ("avx");
    return avx;
}

bool hasAvx512() noexcept
{
    static const bool avx512 = __builtin_cpu_supports ("avx512f");
    return avx512;
}
#endif
} // namespace

// Returns false, with out untouched, when the kernel cannot run here. A count of 0 writes nothing
// and returns true.
bool lagSumsWith (LagKernel kernel, const double* x, int n, int first, int count, double* out) noexcept
{
    using Block = void (*) (const double*, int, int, double*) noexcept;
    Block block = nullptr;
    int width = lanes;
    switch (kernel)
    {
        case LagKernel::plain:
            // With no vector part, finishLags starts at j = 0 and does all the terms.
            block = [] (const double* x, int n, int first, double* sums) noexcept { finishLags (x, n, first, lanes, 0, sums); };
            break;
#if defined(__x86_64__)
        case LagKernel::sse2:
            block = blockSse2;
            break;
        case LagKernel::avx:
            block = hasAvx() ? blockAvx : nullptr;
            break;
        case LagKernel::avx512:
            block = hasAvx512() ? blockAvx512 : nullptr;
            // Must match the number of sums blockAvx512 writes, since it sets both the step and
            // the copy.
            width = wideLanes;
            break;
#else
        // Without x86-64 the vector kernels end up here and are reported as unavailable.
        default:
            break;
#endif
    }
    if (block == nullptr)
        return false;
    for (int done = 0; done < count; done += width)
    {
        // A whole block always: the lags past `count` cost little and are dropped.
        double sums[wideLanes] {};
        block (x, n, first + done, sums);
        // For 40 lags in blocks of 16 the last block starts at 32 and copies 8 sums, so out needs
        // room for just count values.
        std::copy (sums, sums + std::min (width, count - done), out + done);
    }
    return true;
}

void lagSums (const double* x, int n, int first, int count, double* out) noexcept
{
    // The plain kernel needs no processor support, so out is filled in the end.
    for (auto kernel : { LagKernel::avx512, LagKernel::avx, LagKernel::sse2, LagKernel::plain })
        if (lagSumsWith (kernel, x, n, first, count, out))
            return;
}
} // namespace tonewell::tuner
