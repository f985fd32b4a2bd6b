/*
 * Spreads a seed over 32 bits with xor, shift and multiply steps in wrapping unsigned arithmetic,
 * keeping nothing between calls.
 */
#include "solvane/world/Hash.h"

#include <cmath>

namespace tonewell::solvane
{
double hash01 (double seed)
{
    std::uint32_t u = 0;
    if (std::isfinite (seed))
    {
        const double t = std::trunc (seed);
        // trunc leaves m with the sign of t: seed -1 gives m = -1, lifted below to 4294967295.
        double m = t - std::trunc (t / 4294967296.0) * 4294967296.0;
        if (m < 0.0)
            m += 4294967296.0;
        u = (std::uint32_t) m;
    }
    const std::uint32_t h1 = (u ^ 0x9E3779B9u) * 0x85EBCA6Bu;
    const std::uint32_t h2 = (h1 ^ (h1 >> 13)) * 0xC2B2AE35u;
    const std::uint32_t h3 = h2 ^ (h2 >> 16);
    return (double) h3 * (1.0 / 4294967296.0);
}

std::uint32_t uhash (std::uint32_t x)
{
    x ^= x >> 16;
    x *= 2146121005u;
    x ^= x >> 15;
    x *= 2221713035u;
    x ^= x >> 16;
    return x;
}
} // namespace tonewell::solvane
