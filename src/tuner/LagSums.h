#pragma once

namespace tonewell::tuner
{
// Raw autocorrelation sums out[k] = sum over j = 0 .. n - 1 - lag of x[j] * x[j + lag], for
// lag = first + k, k = 0 .. count - 1 (0 for a lag of n or more). Every lag is summed in
// ascending j, one rounded product and one rounded add per term, exactly as the plain
// loop does; many lags run side by side in vector lanes, so each value is bit for bit the
// plain loop's, only sooner. first >= 0; out holds count values. Any thread.
void lagSums (const double* x, int n, int first, int count, double* out) noexcept;

// The ways of working the sums out; lagSums takes the widest this processor has.
enum class LagKernel
{
    plain,
    sse2,
    avx,
    avx512
};

// lagSums by one given way; false (and out untouched) when this processor or build lacks it.
bool lagSumsWith (LagKernel kernel, const double* x, int n, int first, int count, double* out) noexcept;
} // namespace tonewell::tuner
