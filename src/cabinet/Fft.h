#pragma once

#include <complex>

namespace tonewell::dsp
{
// In-place radix-2 transform of n complex single-precision values, n a power of two.
// The forward kernel is e^(-2 pi i jk/n), the inverse e^(+2 pi i jk/n); neither
// direction scales. n below 2 (or not a power of two) leaves the data alone. Twiddles advance in double
// precision so long transforms keep their accuracy.
void fft (std::complex<float>* data, int n, bool inverse) noexcept;
} // namespace tonewell::dsp
