/*
 * Reorders the data by bit reversal, then joins it in rounds whose block length m doubles from 2
 * up to n. Both fft overloads hand their buffer to transformInPlace; the pointer one first turns
 * away null and non-positive lengths, as a negative n would become a huge size_t.
 */
#include "cabinet/ComplexFft.h"

#include <cmath>
#include <utility>

namespace cabir::synth
{
bool isPowerOfTwo (size_t n)
{
    return n != 0 && (n & (n - 1)) == 0;
}

namespace
{
// Radix-2 decimation in time, in place. The twiddles run in double whatever the data type,
// so long transforms keep their accuracy.
template <typename T>
void transformInPlace (std::complex<T>* a, size_t n, bool inverse)
{
    if (n < 2 || ! isPowerOfTwo (n))
        return;

    // j follows i with its bits mirrored, by adding one from the top bit downwards: for n = 8 it
    // runs 4, 2, 6, 1, 5, 3, 7. Swapping only when i < j moves each pair once; otherwise the
    // second visit would undo the first.
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j |= bit;
        if (i < j)
            std::swap (a[i], a[j]);
    }

    constexpr double pi = 3.14159265358979323846;
    for (size_t m = 2; m <= n; m <<= 1)
    {
        const double angle = (inverse ? 2.0 : -2.0) * pi / static_cast<double> (m);
        const std::complex<double> step (std::cos (angle), std::sin (angle));
        const size_t half = m / 2;
        for (size_t start = 0; start < n; start += m)
        {
            std::complex<double> t (1.0, 0.0);
            for (size_t i = start; i < start + half; ++i)
            {
                const std::complex<T> w (static_cast<T> (t.real()), static_cast<T> (t.imag()));
                const auto odd = w * a[i + half];
                a[i + half] = a[i] - odd;
                a[i] += odd;
                t *= step;
            }
        }
    }
}
} // namespace

void fft (std::vector<std::complex<double>>& a, bool inverse)
{
    transformInPlace (a.data(), a.size(), inverse);
}
} // namespace cabir::synth

namespace tonewell::dsp
{
void fft (std::complex<float>* data, int n, bool inverse)
{
    if (data != nullptr && n > 0)
        cabir::synth::transformInPlace (data, static_cast<size_t> (n), inverse);
}
} // namespace tonewell::dsp
