/*
 * Fills the shared twiddle table and uses it for an in-place transform: reorder first, then merge
 * ever larger blocks.
 */
#include "Radix2Fft.h"

#include <cmath>
#include <utility>

namespace tonewell::tuner
{
void fillTwiddles (std::complex<double>* twiddles) noexcept
{
    for (int k = 0; k < radix2TwiddleCount; ++k)
        twiddles[k] = std::polar (1.0, -2.0 * M_PI * k / radix2MaxSize);
}

void radix2Forward (std::complex<double>* data, int n, const std::complex<double>* twiddles) noexcept
{
    // j counts in bit-reversed order: for n = 8, i = 1 pairs with j = 4. Testing i < j swaps each
    // pair once.
    for (int i = 1, j = 0; i < n; ++i)
    {
        int bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (data[i], data[j]);
    }

    for (int m = 2; m <= n; m <<= 1)
    {
        // The stride fits the full-size table to this block: m = 8 steps by 1024.
        const int half = m / 2, stride = radix2MaxSize / m;
        for (int start = 0; start < n; start += m)
            for (int k = 0; k < half; ++k)
            {
                const auto t = twiddles[k * stride] * data[start + k + half];
                data[start + k + half] = data[start + k] - t;
                data[start + k] += t;
            }
    }
}
} // namespace tonewell::tuner
