#pragma once

namespace tonewell::dsp
{
// 2^x and log2 x over runs of samples, to the precision of a double (an AVX2 path picked at
// run time, else the platform's library), for the dynamics stages that take a logarithm and a
// power per sample: they split each run into its recursive parts and these vector passes.
// Audio thread safe: no allocation, no locks. Input and output may be the same array.
class SpanMath
{
public:
    // out[i] = 2^in[i] for -1000 <= in[i] <= 1000 (outside held to those ends; NaN stays NaN).
    static void exp2 (const double* in, double* out, int n) noexcept;

    // out[i] = log2 in[i] for positive normal in[i] (callers hold levels to a floor first).
    static void log2 (const double* in, double* out, int n) noexcept;

    // Whether the processor runs the AVX2 and FMA paths (this and the diode-pair solve).
    static bool hasVectorPath() noexcept;

    // Tests: force the plain path even where AVX2 exists.
    static void usePlainPathOnly (bool plain) noexcept;
};
} // namespace tonewell::dsp
