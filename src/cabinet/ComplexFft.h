#pragma once

#include <complex>
#include <vector>

namespace cabir::synth
{
// In-place radix-2 complex transform of a power-of-two length (double precision, so the
// cabinet model's cepstra and long responses keep their accuracy). The inverse is not
// scaled: callers divide by the length. Other lengths are left unchanged.
void fft (std::vector<std::complex<double>>& data, bool inverse);

bool isPowerOfTwo (size_t n);
} // namespace cabir::synth

namespace tonewell::dsp
{
// The same transform on single-precision data (the twiddles still run in double): forward
// uses e^(-2 pi i k n / n), inverse e^(+2 pi i k n / n), neither scales. Lengths that are not
// a power of two are left unchanged. Allocates nothing.
void fft (std::complex<float>* data, int n, bool inverse);
} // namespace tonewell::dsp
