/*
 * Transforms complex samples in place by first sorting them into bit-reversed order, then merging
 * blocks of 2, 4, 8 and so on up to n. No scratch array is needed. A forward pass followed by an
 * inverse one gives the input times n, so the caller does any scaling.
 */
#include "cabinet/Fft.h"

#include <cmath>
#include <utility>

namespace tonewell::dsp
{
namespace
{
void bitReverse (std::complex<float>* a, int n) noexcept
{
    for (int i = 1, j = 0; i < n; ++i)
    {
        int bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        // For n = 8, i = 1 gives j = 4 and swaps, while i = 4 gives j = 1 and does not: a second
        // swap would undo the first.
        if (i < j)
            std::swap (a[i], a[j]);
    }
}
} // namespace

void fft (std::complex<float>* a, int n, bool inverse) noexcept
{
    if (a == nullptr || n < 2 || (n & (n - 1)) != 0)
        return;

    bitReverse (a, n);
    const double pi = 3.14159265358979323846;
    for (int len = 2; len <= n; len <<= 1)
    {
        const double theta = (inverse ? 2.0 : -2.0) * pi / len;
        const double stepRe = std::cos (theta);
        const double stepIm = std::sin (theta);
        const int half = len / 2;
        for (int s = 0; s < n; s += len)
        {
            // The twiddle restarts at 1 for each block, so rounding error builds up over at most
            // `half` steps.
            double wRe = 1.0;
            double wIm = 0.0;
            for (int j = 0; j < half; ++j)
            {
                // The product in single precision, written out so no library call checks
                // for infinities on every element.
                const float wr = static_cast<float> (wRe);
                const float wi = static_cast<float> (wIm);
                const std::complex<float> u = a[s + j];
                const std::complex<float> x = a[s + j + half];
                const std::complex<float> v (x.real() * wr - x.imag() * wi, x.real() * wi + x.imag() * wr);
                a[s + j] = u + v;
                a[s + j + half] = u - v;
                const double nextRe = wRe * stepRe - wIm * stepIm;
                wIm = wRe * stepIm + wIm * stepRe;
                wRe = nextRe;
            }
        }
    }
}
} // namespace tonewell::dsp
