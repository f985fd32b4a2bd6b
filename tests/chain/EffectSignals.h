/*
 * Makes test tones and noise, and measures sample buffers for level, peak, amplitude at one
 * frequency, largest jump between neighbours and finiteness. The measuring functions sum or
 * compare in double and keep nothing between calls, so tests can apply them to the same buffer in
 * any order. Only the noise source carries state, from one sample to the next.
 */
#pragma once

// Signal helpers shared by the effect-block tests.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tonewell::test
{
inline constexpr double pi = 3.141592653589793;

// The phase is in radians at sample 0. To continue a tone of which m samples have already been
// made, pass 2 pi hz m / rate.
inline std::vector<float> sine (double hz, double amplitude, double rate, int n, double phase = 0.0)
{
    std::vector<float> out (static_cast<size_t> (n));
    for (int i = 0; i < n; ++i)
        out[static_cast<size_t> (i)] = static_cast<float> (amplitude * std::sin (2.0 * pi * hz * i / rate + phase));
    return out;
}

inline double rms (const float* x, int n)
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += static_cast<double> (x[i]) * x[i];
    return n > 0 ? std::sqrt (sum / n) : 0.0;
}

// Covers samples from up to but not including to; both must lie inside the vector. An empty range
// gives 0.
inline double rms (const std::vector<float>& x, int from, int to)
{
    return rms (x.data() + from, to - from);
}

inline double toDb (double linear)
{
    // The lower limit keeps the logarithm finite: silence reads as -600 dB.
    return 20.0 * std::log10 (std::max (linear, 1e-30));
}

inline double peak (const float* x, int n)
{
    double p = 0.0;
    for (int i = 0; i < n; ++i)
        p = std::max (p, static_cast<double> (std::fabs (x[i])));
    return p;
}

inline bool allFinite (const std::vector<float>& x)
{
    return std::all_of (x.begin(), x.end(), [] (float v) { return std::isfinite (v); });
}

// Amplitude of the component at hz (a Hann-windowed single-bin DFT).
inline double amplitudeAt (const float* x, int n, double hz, double rate)
{
    double re = 0.0, im = 0.0, windowSum = 0.0;
    for (int i = 0; i < n; ++i)
    {
        // The window fades both ends to zero, so a tone that does not fit a whole number of cycles
        // leaks little into the bin.
        const double w = 0.5 - 0.5 * std::cos (2.0 * pi * i / (n - 1));
        const double a = 2.0 * pi * hz * i / rate;
        re += w * x[i] * std::cos (a);
        im -= w * x[i] * std::sin (a);
        windowSum += w;
    }
    // A real sine splits evenly between the positive and negative frequency, hence the factor 2.
    return 2.0 * std::sqrt (re * re + im * im) / windowSum;
}

inline double largestStep (const float* x, int n)
{
    double step = 0.0;
    for (int i = 1; i < n; ++i)
        step = std::max (step, static_cast<double> (std::fabs (x[i] - x[i - 1])));
    return step;
}

// Small deterministic noise source.
class Noise
{
public:
    explicit Noise (std::uint32_t seed = 12345u) : state (seed) {}
    float next()
    {
        // Unsigned overflow wraps, so a given seed repeats the same sequence on every platform.
        state = state * 1664525u + 1013904223u;
        // Reading the state as signed and dividing by 2^31 scales it to -1..1.
        return static_cast<float> (static_cast<std::int32_t> (state)) / 2147483648.0f;
    }

private:
    std::uint32_t state;
};
} // namespace tonewell::test
