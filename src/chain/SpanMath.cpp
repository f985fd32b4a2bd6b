/*
 * Computes powers and logarithms of two over arrays in two steps: a vector pass takes the leading
 * entries where it can run, and a scalar loop finishes from the index that pass returned. A
 * relaxed atomic flag turns the vector pass off for the calls that follow.
 */
#include "chain/SpanMath.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace tonewell::dsp
{
namespace span_math_avx2
{
// SpanMathAvx2.cpp, compiled for AVX2 and FMA; each returns how many leading entries it did.
int exp2 (const double* in, double* out, int n) noexcept;
int log2 (const double* in, double* out, int n) noexcept;
} // namespace span_math_avx2

namespace
{
std::atomic<bool> plainOnly { false };

bool processorHasAvx2AndFma() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
#else
    return false;
#endif
}

bool vectorPath() noexcept
{
    return SpanMath::hasVectorPath() && ! plainOnly.load (std::memory_order_relaxed);
}
} // namespace

bool SpanMath::hasVectorPath() noexcept
{
    // The processor is asked once, on the first call; the static keeps the answer.
    static const bool available = processorHasAvx2AndFma();
    return available;
}

void SpanMath::usePlainPathOnly (bool plain) noexcept
{
    plainOnly.store (plain, std::memory_order_relaxed);
}

void SpanMath::exp2 (const double* in, double* out, int n) noexcept
{
    // With n = 10 the vector pass does entries 0 to 7, in fours, and the loop does 8 and 9; on the
    // plain path done is 0 and the loop does all ten.
    const int done = vectorPath() ? span_math_avx2::exp2 (in, out, n) : 0;
    for (int i = done; i < n; ++i)
        out[i] = std::isnan (in[i]) ? in[i] : std::exp2 (std::clamp (in[i], -1000.0, 1000.0));
}

void SpanMath::log2 (const double* in, double* out, int n) noexcept
{
    const int done = vectorPath() ? span_math_avx2::log2 (in, out, n) : 0;
    for (int i = done; i < n; ++i)
        out[i] = std::log2 (in[i]);
}
} // namespace tonewell::dsp
