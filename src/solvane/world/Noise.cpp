/*
 * Builds repeating noise by hashing lattice cells whose indices are wrapped to the period, so
 * opposite edges of a tile see the same hashes. The gradient noises blend contributions from a
 * cell's corners with a fade curve, and the fractal one sums octaves of doubling frequency. The
 * cellular noise uses the distance to the nearest hashed feature point. Apart from the jitter
 * table, filled on first use, nothing is kept between calls.
 */
#include "solvane/world/Noise.h"

#include "solvane/world/Hash.h"
#include "solvane/world/PortableMath.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tonewell::solvane
{
namespace
{
constexpr std::uint32_t axisX = 2654435761u;
constexpr std::uint32_t axisY = 2246822519u;
constexpr std::uint32_t axisZ = 3266489917u;

// A remainder takes the sign of i, so p is added before the second one: i = -1 with period 4 gives
// -1, then 3. Periods below 1 count as 1.
std::uint32_t wrap (long long i, int period)
{
    const long long p = std::max (period, 1);
    return (std::uint32_t) (((i % p) + p) % p);
}

// Its first and second derivatives are zero at 0 and 1, so neighbouring cells join without a
// crease.
double fade (double t)
{
    return t * t * t * (t * (6.0 * t - 15.0) + 10.0);
}

double lerp (double a, double b, double t)
{
    return (1.0 - t) * a + t * b;
}

// Mirrors the digits of m about the radix point: 6 is 110 in base 2 and becomes 0.011, which is
// 0.375.
double radicalInverse (int m, int base)
{
    double result = 0.0, scale = 1.0 / base;
    for (; m > 0; m /= base, scale /= base)
        result += (m % base) * scale;
    return result;
}
} // namespace

double fractalNoise2 (double x, double y, int octaves, int period, std::uint32_t seed)
{
    double amplitude = 0.5, frequency = 1.0, total = 0.0, norm = 0.0;
    std::uint32_t s = seed;
    for (int octave = 0; octave < octaves; ++octave)
    {
        const double p = x * frequency, q = y * frequency;
        const double fi = std::floor (p), fj = std::floor (q);
        const long long i = (long long) fi, j = (long long) fj;
        const double u = p - fi, v = q - fj;
        // The period grows with the frequency, so every octave closes at the same tile edge:
        // period 4 gives 4, 8, 16 lattice cells.
        const int octavePeriod = period * (int) frequency;

        double corner[2][2];
        for (int b = 0; b < 2; ++b)
            for (int a = 0; a < 2; ++a)
            {
                const std::uint32_t h = uhash ((wrap (i + a, octavePeriod) * axisX)
                                               ^ (s ^ (wrap (j + b, octavePeriod) * axisY)));
                // Ten hash bits choose one of 1024 directions evenly spaced round the circle.
                const double angle = (double) (h & 1023u) * 0.006135923151542565;
                corner[b][a] = math::cos (angle) * (u - a) + math::sin (angle) * (v - b);
            }
        const double U = fade (u), W = fade (v);
        const double value = (1.0 - W) * ((1.0 - U) * corner[0][0] + U * corner[0][1])
                             + W * ((1.0 - U) * corner[1][0] + U * corner[1][1]);
        total += value * 1.4 * amplitude;
        norm += amplitude;
        amplitude /= 2.0;
        frequency *= 2.0;
        s += 131u;
    }
    // Dividing by the summed amplitudes keeps the range independent of the octave count; with no
    // octaves the result is 0.
    return norm > 0.0 ? total / norm : 0.0;
}

double gradientNoise3 (double x, double y, double z, int period, std::uint32_t seed)
{
    const double fi = std::floor (x), fj = std::floor (y), fk = std::floor (z);
    const long long i = (long long) fi, j = (long long) fj, k = (long long) fk;
    const double u = x - fi, v = y - fj, w = z - fk;
    double corner[2][2][2];
    for (int c = 0; c < 2; ++c)
        for (int b = 0; b < 2; ++b)
            for (int a = 0; a < 2; ++a)
            {
                const std::uint32_t h = uhash ((wrap (i + a, period) * axisX) ^ (seed ^ (wrap (j + b, period) * axisY))
                                               ^ (wrap (k + c, period) * axisZ));
                // Maps a hash byte to -1..1: 0 gives -1 and 255 gives 1.
                const double gx = ((double) (h & 255u) - 127.5) / 127.5;
                const double gy = ((double) ((h >> 8) & 255u) - 127.5) / 127.5;
                const double gz = ((double) ((h >> 16) & 255u) - 127.5) / 127.5;
                corner[c][b][a] = gx * (u - a) + gy * (v - b) + gz * (w - c);
            }
    const double U = fade (u), V = fade (v), W = fade (w);
    double alongY[2];
    for (int c = 0; c < 2; ++c)
        alongY[c] = lerp (lerp (corner[c][0][0], corner[c][0][1], U), lerp (corner[c][1][0], corner[c][1][1], U), V);
    return lerp (alongY[0], alongY[1], W) * 1.1;
}

// Searching one cell to each side is enough: a feature point farther out is at least 1 away, where
// the result is 0 anyway. The hash takes wrapped indices but the point's position does not, so
// distances stay right across the tile's edge.
double cellNoise3 (double x, double y, double z, int period, std::uint32_t seed)
{
    const long long i = (long long) std::floor (x), j = (long long) std::floor (y), k = (long long) std::floor (z);
    double nearest = 1e300;
    for (int c = -1; c <= 1; ++c)
        for (int b = -1; b <= 1; ++b)
            for (int a = -1; a <= 1; ++a)
            {
                const long long cx = i + a, cy = j + b, cz = k + c;
                const std::uint32_t h = uhash ((wrap (cx, period) * axisX) ^ (wrap (cy, period) * axisY)
                                               ^ (seed ^ (wrap (cz, period) * axisZ)));
                const double px = (double) cx + (double) (h & 255u) / 255.0;
                const double py = (double) cy + (double) ((h >> 8) & 255u) / 255.0;
                const double pz = (double) cz + (double) ((h >> 16) & 255u) / 255.0;
                const double d = (x - px) * (x - px) + (y - py) * (y - py) + (z - pz) * (z - pz);
                nearest = std::min (nearest, d);
            }
    return 1.0 - std::min (1.0, std::sqrt (nearest));
}

std::pair<double, double> haltonJitter (int index)
{
    static const auto table = [] {
        std::array<std::pair<double, double>, 16> t {};
        // Starts at n + 1 because 0 would give 0 in both bases; entry 0 is (0, -1/6).
        for (int n = 0; n < 16; ++n)
            t[(size_t) n] = { radicalInverse (n + 1, 2) - 0.5, radicalInverse (n + 1, 3) - 0.5 };
        return t;
    }();
    return table[(size_t) std::clamp (index, 0, 15)];
}
} // namespace tonewell::solvane
