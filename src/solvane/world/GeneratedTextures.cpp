/*
 * Builds three byte images on the CPU: a tiling 2D noise slab, a tiling 3D noise volume and a
 * small table of glory colours. The noises are sampled at coordinates whose span matches their
 * period, turned into bytes, and then most channels are stretched to a common mean and spread. The
 * glory table needs no noise: it sums the light scattered by many droplet sizes at 64 angles for
 * three wavelengths, then scales each colour by its own range.
 */
#include "solvane/world/GeneratedTextures.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace tonewell::solvane
{
namespace
{
constexpr double pi = 3.14159265358979323846;

// Halves go towards positive infinity, so -2.5 becomes -2, where std::round would give -3.
int roundHalfUp (double v) { return (int) std::floor (v + 0.5); }
} // namespace

std::uint8_t textureByte (double v) { return (std::uint8_t) std::clamp (roundHalfUp (255.0 * v), 0, 255); }

void renormaliseChannel (std::vector<std::uint8_t>& rgba, int channel)
{
    const std::size_t n = rgba.size() / 4;
    if (n == 0)
        return;
    double sum = 0, squares = 0;
    for (std::size_t i = 0; i < n; ++i)
    {
        const double b = rgba[i * 4 + (std::size_t) channel];
        sum += b;
        squares += b * b;
    }
    const double mean = sum / (double) n;
    const double variance = squares / (double) n - mean * mean;
    // The floor on the variance prevents a division by zero for a flat channel, whose bytes then
    // all become 128. With a deviation of 25.5, s is 2, and a byte 10 above the mean becomes
    // 147.5, stored as 148.
    const double s = 51.0 / std::sqrt (std::max (variance, 0.000001));
    for (std::size_t i = 0; i < n; ++i)
    {
        auto& b = rgba[i * 4 + (std::size_t) channel];
        b = (std::uint8_t) std::clamp (roundHalfUp ((b - mean) * s + 127.5), 0, 255);
    }
}

std::vector<std::uint8_t> noiseSlab (const NoiseFunctions& noise)
{
    if (noise.fractal2 == nullptr)
        return {};
    std::vector<std::uint8_t> rgba (256 * 256 * 4);
    for (int r = 0; r < 256; ++r)
        for (int c = 0; c < 256; ++c)
        {
            // The 256 texels span 4 units and column 256 would fall on 4.0, one full period, so
            // the edges join. Where the coordinates below are doubled or quadrupled, the period
            // goes to 8 or 16 for the same reason.
            const double x = c / 256.0 * 4.0, y = r / 256.0 * 4.0;
            auto* t = &rgba[((std::size_t) r * 256 + (std::size_t) c) * 4];
            t[0] = textureByte (0.5 * noise.fractal2 (x, y, 5, 4, 0x7e5a5c1du) + 0.5);
            t[1] = textureByte (0.5 * noise.fractal2 (x + 1.7, y + 0.3, 5, 4, 0x7f79197au) + 0.5);
            // Brightest where the noise crosses zero, which draws thin ridges; the value is
            // clamped to 0 once the noise exceeds about 0.45 either way.
            t[2] = textureByte (1.0 - 2.2 * std::abs (noise.fractal2 (2 * x, 2 * y, 4, 8, 0x793f1f3cu)));
            t[3] = textureByte (0.5 * noise.fractal2 (4 * x, 4 * y, 4, 16, 0x7ef191f2u) + 0.5);
        }
    // Channel 2 is left out, so the ridges keep their uneven spread of values.
    for (int channel : { 0, 1, 3 })
        renormaliseChannel (rgba, channel);
    return rgba;
}

std::vector<std::uint8_t> noiseVolume (const NoiseFunctions& noise)
{
    if (noise.gradient3 == nullptr || noise.cell3 == nullptr)
        return {};
    // The factor k scales the coordinates, and the period passed in must grow with it: a span of 3
    // units at k = 4 needs period 12, or the volume would show seams.
    const auto g = [&noise] (double x, double y, double z, double k, int period, std::uint32_t seed)
    { return noise.gradient3 (x * k, y * k, z * k, period, seed); };
    const auto w = [&noise] (double x, double y, double z, double k, int period, std::uint32_t seed)
    { return noise.cell3 (x * k, y * k, z * k, period, seed); };

    std::vector<std::uint8_t> rgba (40 * 40 * 40 * 4);
    auto* t = rgba.data();
    for (int k = 0; k < 40; ++k)
        for (int j = 0; j < 40; ++j)
            for (int i = 0; i < 40; ++i, t += 4)
            {
                const double px = i / 40.0 * 3.0, py = j / 40.0 * 3.0, pz = k / 40.0 * 3.0;
                // Rescales the span from 3 units to 8, so the q octaves use periods 8, 16 and 32.
                const double qx = px * 8.0 / 3.0, qy = py * 8.0 / 3.0, qz = pz * 8.0 / 3.0;
                // The weights 0.5, 0.25 and 0.125 add up to 0.875; dividing by that restores the
                // range of a single octave.
                const double f = (0.5 * g (px, py, pz, 1, 3, 0x7e5a5c2cu) + 0.25 * g (px, py, pz, 2, 6, 0x7e5a5cafu)
                                  + 0.125 * g (px, py, pz, 4, 12, 0x7e5a5d32u)) / 0.875;
                const double q = (0.5 * g (qx, qy, qz, 1, 8, 0x7e5a5c84u) + 0.25 * g (qx, qy, qz, 2, 16, 0x7e5a5d07u)
                                  + 0.125 * g (qx, qy, qz, 4, 32, 0x7e5a5d8au)) / 0.875;
                const double cells = 0.6 * w (px, py, pz, 2, 6, 0x7e5a5c48u) + 0.4 * w (px, py, pz, 4, 12, 0x7e5a5c4bu);
                const double v = (0.5 * g (px, py, pz, 2, 6, 0x7e5a5c6au) + 0.25 * g (px, py, pz, 4, 12, 0x7e5a5cedu)) / 0.75;
                t[0] = textureByte (0.5 + 0.5 * f);
                t[1] = textureByte (0.7 * cells + 0.3 * (0.5 + 0.5 * v));
                t[2] = textureByte (0.5 + 0.5 * q);
                t[3] = textureByte (0.5 + 0.5 * g (px, py, pz, 1, 3, 0x7e5a5ca6u));
            }
    for (int channel = 0; channel < 4; ++channel)
        renormaliseChannel (rgba, channel);
    return rgba;
}

namespace
{
using Complex = std::complex<double>;

// Scattered intensity of one droplet size at the given angles (Mie theory, real index).
void addDroplet (double x, double m, const double* cosines, int angles, double weight, double* into)
{
    // Number of series terms needed for size x. For x = 5 it is 5 + 6.93 + 2, rounded to 14; the
    // recurrence below then starts at order 29.
    const int terms = roundHalfUp (x + 4.05 * std::cbrt (x) + 2.0);
    const int start = roundHalfUp (std::max ((double) terms, std::abs (m * x)) + 15.0);
    std::vector<double> d ((std::size_t) start + 1, 0.0);
    // Runs downwards because this recurrence is stable in that direction: the arbitrary zero at
    // the start fades over the extra 15 orders before the first value that is used.
    for (int n = start; n >= 2; --n)
        d[(std::size_t) n - 1] = n / (m * x) - 1.0 / (d[(std::size_t) n] + n / (m * x));

    std::vector<Complex> a ((std::size_t) terms + 1), b ((std::size_t) terms + 1);
    // Starting values for orders -1 and 0; the loop then climbs one order per pass.
    double psiPrev = std::cos (x), psi = std::sin (x), chiPrev = -std::sin (x), chi = std::cos (x);
    for (int n = 1; n <= terms; ++n)
    {
        const double psiN = (2.0 * n - 1.0) / x * psi - psiPrev;
        const double chiN = (2.0 * n - 1.0) / x * chi - chiPrev;
        const auto coefficient = [&] (double k)
        {
            const double u = k * psiN - psi, v = k * chiN - chi;
            // Equals u / (u - iv), written with real arithmetic, which works because the
            // refractive index m is real.
            return Complex (u * u, u * v) / (u * u + v * v);
        };
        a[(std::size_t) n] = coefficient (d[(std::size_t) n] / m + n / x);
        b[(std::size_t) n] = coefficient (m * d[(std::size_t) n] + n / x);
        psiPrev = psi;
        psi = psiN;
        chiPrev = chi;
        chi = chiN;
    }
    for (int i = 0; i < angles; ++i)
    {
        const double mu = cosines[i];
        double piPrev = 0.0, piN = 1.0;
        Complex s1, s2;
        for (int n = 1; n <= terms; ++n)
        {
            // The angular functions come from the previous two orders, so tau must be computed
            // before piPrev and piN move on. For n = 1, the next pi is 3 mu.
            const double tau = n * mu * piN - (n + 1) * piPrev;
            const double k = (2.0 * n + 1.0) / (n * (n + 1.0));
            s1 += k * (a[(std::size_t) n] * piN + b[(std::size_t) n] * tau);
            s2 += k * (a[(std::size_t) n] * tau + b[(std::size_t) n] * piN);
            const double piNext = ((2.0 * n + 1.0) * mu * piN - (n + 1.0) * piPrev) / n;
            piPrev = piN;
            piN = piNext;
        }
        // The mean of both polarisations is added to the caller's array, so repeated calls build
        // up the sum over droplet sizes.
        into[i] += 0.5 * (std::norm (s1) + std::norm (s2)) * weight;
    }
}
} // namespace

std::vector<std::uint8_t> gloryTable()
{
    constexpr int angles = 64;
    double cosines[angles];
    // Runs from 180 degrees at i = 0, straight back, to 140 degrees at i = 63.
    for (int i = 0; i < angles; ++i)
        cosines[i] = std::cos (pi - (i / 63.0) * 40.0 * pi / 180.0);

    const double wavelengths[3] = { 0.65, 0.55, 0.45 };
    double value[3][angles] {};
    for (int channel = 0; channel < 3; ++channel)
    {
        double sum[angles] {};
        for (double r = 0.6; r <= 2.0; r += 0.01)
        {
            // Weight of droplet radius r; it peaks near r = 0.948.
            const double n = std::pow (r, 11.285714285714285) * std::exp (-11.904761904761903 * r);
            const double x = 2.0 * pi * r / wavelengths[channel];
            // Since x is proportional to r, r * r / (x * x) is the same for every size within a
            // channel, and the scaling below cancels it.
            addDroplet (x, 1.45, cosines, angles, n / (x * x) * r * r, sum);
        }
        // The last angle serves as the zero level, so the table ends at 0 and its outer edge shows
        // no step. Dips below it are clamped, and a channel with no peak above it becomes all
        // zero.
        const double top = std::max (0.0, *std::max_element (sum, sum + angles));
        const double bottom = sum[angles - 1];
        for (int i = 0; i < angles; ++i)
            value[channel][i] = top > bottom ? std::max (0.0, (sum[i] - bottom) / (top - bottom)) : 0.0;
    }
    std::vector<std::uint8_t> rgba (angles * 4);
    for (int i = 0; i < angles; ++i)
    {
        for (int c = 0; c < 3; ++c)
            rgba[(std::size_t) i * 4 + (std::size_t) c] = textureByte (value[c][i]);
        rgba[(std::size_t) i * 4 + 3] = textureByte ((value[0][i] + value[1][i] + value[2][i]) / 3.0);
    }
    return rgba;
}
} // namespace tonewell::solvane
