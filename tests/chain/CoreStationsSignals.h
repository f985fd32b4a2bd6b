#pragma once

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

// Signals and measurements shared by the gate, cut filter, amp EQ and latency tests.
namespace tonewell::test
{
inline constexpr double pi = 3.141592653589793;

inline std::vector<float> sine (double hz, double sampleRate, int samples, double amplitude = 0.5)
{
    std::vector<float> out (static_cast<size_t> (samples));
    for (int i = 0; i < samples; ++i)
        out[static_cast<size_t> (i)] = static_cast<float> (amplitude * std::sin (2.0 * pi * hz * i / sampleRate));
    return out;
}

// Amplitude of the hz component of x[start..end): Hann-windowed quadrature projection,
// so a window of many cycles needs no whole number of periods.
inline double amplitudeAt (const std::vector<float>& x, int start, int end, double hz, double sampleRate)
{
    std::complex<double> sum;
    double windowSum = 0.0;
    const int n = end - start;
    for (int i = 0; i < n; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos (2.0 * pi * (i + 0.5) / n);
        const double phase = 2.0 * pi * hz * (start + i) / sampleRate;
        sum += w * static_cast<double> (x[static_cast<size_t> (start + i)]) * std::polar (1.0, -phase);
        windowSum += w;
    }
    return 2.0 * std::abs (sum) / windowSum;
}

inline double toDb (double gain)
{
    return 20.0 * std::log10 (gain);
}

inline float maxStep (const std::vector<float>& x, int start = 0, int end = -1)
{
    if (end < 0)
        end = static_cast<int> (x.size());
    float worst = 0.0f;
    for (int i = std::max (start, 1); i < end; ++i)
        worst = std::max (worst, std::abs (x[static_cast<size_t> (i)] - x[static_cast<size_t> (i - 1)]));
    return worst;
}

inline bool allFiniteAndNormal (const std::vector<float>& x)
{
    return std::all_of (x.begin(), x.end(), [] (float v) {
        return std::isfinite (v) && std::fpclassify (v) != FP_SUBNORMAL;
    });
}

// Flush-to-zero and denormals-are-zero while alive, as the chain runs its stages.
class ScopedFlushToZero
{
public:
#if defined(__SSE__) || defined(__x86_64__)
    ScopedFlushToZero() : saved (_mm_getcsr()) { _mm_setcsr (saved | 0x8040u); }
    ~ScopedFlushToZero() { _mm_setcsr (saved); }

private:
    unsigned int saved;
#endif
};

// Runs `process (float* data, int n)` over x in pieces of `block` samples.
template <typename Process>
void inPieces (std::vector<float>& x, int block, Process&& process)
{
    const int total = static_cast<int> (x.size());
    for (int offset = 0; offset < total; offset += block)
        process (x.data() + offset, std::min (block, total - offset));
}
} // namespace tonewell::test
