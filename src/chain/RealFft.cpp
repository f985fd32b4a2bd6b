#include "chain/RealFft.h"

#include <fftw3.h>

#include <algorithm>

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
} // namespace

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
    std::copy (time, time + fftSize, inputBuffer.data());
    fftwf_execute (static_cast<fftwf_plan> (forwardPlan));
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
    if (fftSize == 0)
        return;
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
