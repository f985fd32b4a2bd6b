/*
 * Factors the matrix column by column into L times its transpose, then solves by two
 * substitutions. Just the lower triangle is read, so the upper one need not be filled.
 */
#include "CholeskySolve.h"

#include <cmath>

namespace tonewell::tuner
{
bool choleskySolve (double* a, double* b, int n) noexcept
{
    constexpr int s = choleskyStride;
    for (int j = 0; j < n; ++j)
    {
        double diag = a[j * s + j];
        for (int k = 0; k < j; ++k)
            diag -= a[j * s + k] * a[j * s + k];
        // Written as a negation so that NaN fails too.
        if (! (diag > 0.0))
            return false;
        const double ljj = std::sqrt (diag);
        a[j * s + j] = ljj;
        for (int i = j + 1; i < n; ++i)
        {
            double v = a[i * s + j];
            for (int k = 0; k < j; ++k)
                v -= a[i * s + k] * a[j * s + k];
            a[i * s + j] = v / ljj;
        }
    }

    // Forward pass, L y = b; b[k] already holds y for k < i.
    for (int i = 0; i < n; ++i)
    {
        double v = b[i];
        for (int k = 0; k < i; ++k)
            v -= a[i * s + k] * b[k];
        b[i] = v / a[i * s + i];
    }
    // Backward pass with the transpose of L, hence the swapped indices.
    for (int i = n - 1; i >= 0; --i)
    {
        double v = b[i];
        for (int k = i + 1; k < n; ++k)
            v -= a[k * s + i] * b[k];
        b[i] = v / a[i * s + i];
    }
    return true;
}
} // namespace tonewell::tuner
