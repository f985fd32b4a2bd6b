#include "chain/RealFft.h"

#include <fftw3.h>

#include <algorithm>

#if defined(__x86_64__)
 #include <immintrin.h>
#endif

namespace tonewell::dsp
{
namespace
{
bool isPowerOfTwo (int n) noexcept { return n > 0 && (n & (n - 1)) == 0; }

void assignZeros (AlignedFloats& buffer, std::size_t n)
{
    if (buffer.capacity() < n)
        AlignedFloats (n, 0.0f).swap (buffer);
    else
        buffer.assign (n, 0.0f);
}

// The vector products below keep each bin's sums in registers across the pairs; the
// arithmetic per bin is the plain loop's: re = ar*br - ai*bi, im = ar*bi + ai*br,
// acc += each. This file is built without multiply-add contraction, so it stays so.
#if defined(__x86_64__)
__attribute__ ((target ("avx512f"))) void productsAvx512 (const float* const* a, const float* const* b, int count,
                                                          float* acc, int half) noexcept
{
    for (int i = 0; i < half; i += 16)
    {
        __m512 cr = _mm512_loadu_ps (acc + i);
        __m512 ci = _mm512_loadu_ps (acc + half + i);
        for (int k = 0; k < count; ++k)
        {
            const __m512 ar = _mm512_loadu_ps (a[k] + i);
            const __m512 ai = _mm512_loadu_ps (a[k] + half + i);
            const __m512 br = _mm512_loadu_ps (b[k] + i);
            const __m512 bi = _mm512_loadu_ps (b[k] + half + i);
            cr = _mm512_add_ps (cr, _mm512_sub_ps (_mm512_mul_ps (ar, br), _mm512_mul_ps (ai, bi)));
            ci = _mm512_add_ps (ci, _mm512_add_ps (_mm512_mul_ps (ar, bi), _mm512_mul_ps (ai, br)));
        }
        _mm512_storeu_ps (acc + i, cr);
        _mm512_storeu_ps (acc + half + i, ci);
    }
}

__attribute__ ((target ("avx2"))) void productsAvx2 (const float* const* a, const float* const* b, int count,
                                                     float* acc, int half) noexcept
{
    for (int i = 0; i < half; i += 8)
    {
        __m256 cr = _mm256_loadu_ps (acc + i);
        __m256 ci = _mm256_loadu_ps (acc + half + i);
        for (int k = 0; k < count; ++k)
        {
            const __m256 ar = _mm256_loadu_ps (a[k] + i);
            const __m256 ai = _mm256_loadu_ps (a[k] + half + i);
            const __m256 br = _mm256_loadu_ps (b[k] + i);
            const __m256 bi = _mm256_loadu_ps (b[k] + half + i);
            cr = _mm256_add_ps (cr, _mm256_sub_ps (_mm256_mul_ps (ar, br), _mm256_mul_ps (ai, bi)));
            ci = _mm256_add_ps (ci, _mm256_add_ps (_mm256_mul_ps (ar, bi), _mm256_mul_ps (ai, br)));
        }
        _mm256_storeu_ps (acc + i, cr);
        _mm256_storeu_ps (acc + half + i, ci);
    }
}
#endif

int detectVectorLanes() noexcept
{
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports ("avx512f"))
        return 16;
    if (__builtin_cpu_supports ("avx2"))
        return 8;
#endif
    return 4;
}
} // namespace

namespace
{
std::atomic<int> laneLimit { 0 };
}

int RealFft::vectorLanes() noexcept
{
    static const int lanes = detectVectorLanes();
    const int limit = laneLimit.load (std::memory_order_relaxed);
    return limit > 0 ? std::min (lanes, limit) : lanes;
}

void RealFft::limitVectorLanes (int lanes) noexcept
{
    laneLimit.store (lanes, std::memory_order_relaxed);
}

std::mutex& RealFft::plannerMutex()
{
    static std::mutex mutex;
    return mutex;
}

RealFft::~RealFft()
{
    release();
}

bool RealFft::setup (int n)
{
    release();
    if (! isPowerOfTwo (n) || n < minSize || n > maxSize)
        return false;

    assignZeros (inputBuffer, (std::size_t) n);
    assignZeros (outputBuffer, (std::size_t) n);
    assignZeros (workBuffer, (std::size_t) n + 2);

    {
        std::lock_guard<std::mutex> lock (plannerMutex());
        auto* bins = reinterpret_cast<fftwf_complex*> (workBuffer.data());
        forwardPlan = fftwf_plan_dft_r2c_1d (n, inputBuffer.data(), bins, FFTW_ESTIMATE);
        inversePlan = fftwf_plan_dft_c2r_1d (n, bins, outputBuffer.data(), FFTW_ESTIMATE);
    }

    if (forwardPlan == nullptr || inversePlan == nullptr)
    {
        release();
        return false;
    }
    fftSize = n;
    return true;
}

void RealFft::release()
{
    if (forwardPlan != nullptr || inversePlan != nullptr)
    {
        std::lock_guard<std::mutex> lock (plannerMutex());
        if (forwardPlan != nullptr)
            fftwf_destroy_plan (static_cast<fftwf_plan> (forwardPlan));
        if (inversePlan != nullptr)
            fftwf_destroy_plan (static_cast<fftwf_plan> (inversePlan));
    }
    forwardPlan = nullptr;
    inversePlan = nullptr;
    fftSize = 0;
}

void RealFft::forward (const float* time, float* spectrum) noexcept
{
    if (fftSize == 0)
        return;
    // An r2c plan leaves its input alone, so a block aligned like the planned one is
    // transformed where it lies.
    auto* bins = reinterpret_cast<fftwf_complex*> (workBuffer.data());
    auto* source = const_cast<float*> (time);
    if (fftwf_alignment_of (source) == fftwf_alignment_of (inputBuffer.data()))
    {
        fftwf_execute_dft_r2c (static_cast<fftwf_plan> (forwardPlan), source, bins);
    }
    else
    {
        std::copy (time, time + fftSize, inputBuffer.data());
        fftwf_execute (static_cast<fftwf_plan> (forwardPlan));
    }
    packSpectrum (spectrum);
}

void RealFft::inverse (const float* spectrum, float* time) noexcept
{
    if (fftSize < 1)
        return;
    unpackSpectrum (spectrum);
    fftwf_execute (static_cast<fftwf_plan> (inversePlan));
    const float scale = 1.0f / (float) fftSize;
    const float* source = outputBuffer.data();
    for (int i = 0; i < fftSize; ++i)
        time[i] = source[i] * scale;
}

void RealFft::multiplyAccumulate (const float* a, const float* b, float* acc) const noexcept
{
    multiplyAccumulate (&a, &b, 1, acc);
}

void RealFft::multiplyAccumulate (const float* const* a, const float* const* b, int count, float* acc) const noexcept
{
    if (fftSize == 0 || count <= 0)
        return;
#if defined(__x86_64__)
    const int lanes = vectorLanes();
    if (lanes > 4)
    {
        const int half = fftSize / 2;
        float dc = acc[0];
        float nyquist = acc[half];
        for (int k = 0; k < count; ++k)
        {
            dc = dc + a[k][0] * b[k][0];
            nyquist = nyquist + a[k][half] * b[k][half];
        }
        if (lanes == 16)
            productsAvx512 (a, b, count, acc, half);
        else
            productsAvx2 (a, b, count, acc, half);
        acc[0] = dc;
        acc[half] = nyquist;
        return;
    }
#endif
    for (int k = 0; k < count; ++k)
        plainProducts (a[k], b[k], acc);
}

void RealFft::plainProducts (const float* a, const float* b, float* acc) const noexcept
{
    const int half = fftSize / 2;
    // DC and Nyquist are real; the vector loop below treats slot 0 as one complex bin,
    // so remember their sums and put them right afterwards.
    const float dc = acc[0] + a[0] * b[0];
    const float nyquist = acc[half] + a[half] * b[half];

    const float* __restrict ar = a;
    const float* __restrict ai = a + half;
    const float* __restrict br = b;
    const float* __restrict bi = b + half;
    float* __restrict cr = acc;
    float* __restrict ci = acc + half;
    for (int k = 0; k < half; ++k)
    {
        const float re = ar[k] * br[k] - ai[k] * bi[k];
        const float im = ar[k] * bi[k] + ai[k] * br[k];
        cr[k] += re;
        ci[k] += im;
    }
    acc[0] = dc;
    acc[half] = nyquist;
}

void RealFft::packSpectrum (float* spectrum) const noexcept
{
    const int half = fftSize / 2;
    const float* bins = workBuffer.data();
    for (int k = 0; k < half; ++k)
    {
        spectrum[k] = bins[2 * k];
        spectrum[half + k] = bins[2 * k + 1];
    }
    spectrum[half] = bins[2 * half];
}

void RealFft::unpackSpectrum (const float* spectrum) noexcept
{
    const int half = fftSize / 2;
    float* bins = workBuffer.data();
    for (int k = 0; k < half; ++k)
    {
        bins[2 * k] = spectrum[k];
        bins[2 * k + 1] = spectrum[half + k];
    }
    bins[1] = 0.0f;
    bins[2 * half] = spectrum[half];
    bins[2 * half + 1] = 0.0f;
}
} // namespace tonewell::dsp
