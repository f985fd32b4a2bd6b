#pragma once

#include <complex>

namespace tonewell::tuner
{
// The tuner's own forward transform: radix-2 decimation in time over at most 8192
// points, unscaled, X[k] = sum x[n] e^(-2 pi i k n / n). Small and allocation-free, so
// the analysis can run it on the message thread without any plan set-up.
constexpr int radix2MaxSize = 8192;
constexpr int radix2TwiddleCount = radix2MaxSize / 2;

// twiddles[k] = e^(-2 pi i k / 8192), k = 0..4095.
void fillTwiddles (std::complex<double>* twiddles) noexcept;

// In place; n a power of two from 1 to 8192.
void radix2Forward (std::complex<double>* data, int n, const std::complex<double>* twiddles) noexcept;
} // namespace tonewell::tuner
