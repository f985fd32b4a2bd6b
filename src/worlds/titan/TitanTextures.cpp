/*
 * Builds two tileable RGBA byte images on the CPU, a fractal noise tile and a ripple tile of wave
 * slopes, and answers coast queries from the noise. The tiles come from fixed-seed random streams,
 * so the order of draws is part of the result. The noise bytes pass through a wrapping bilinear
 * lookup, two channels blend into a coast coverage from 0 to 1, and the search for a starting
 * place probes that coverage. The tiles therefore have to be made before coast answers or the
 * search mean anything.
 */
#include "worlds/titan/TitanTextures.h"

#include "worlds/WorldHash.h"
#include "worlds/WorldMath.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

namespace tonewell::copperwren
{
namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr int texels = TitanTextures::size * TitanTextures::size;

// Scales a 32-bit output into [0, 1), never reaching 1. Each call advances the stream, so adding,
// dropping or reordering calls changes every later value.
double draw (worlds::Mulberry32& stream)
{
    return stream.next() / 4294967296.0;
}

// Quintic blend whose first and second derivatives vanish at 0 and 1, so neighbouring lattice
// cells join without a visible crease.
double fade (double t)
{
    return t * t * t * (t * (6.0 * t - 15.0) + 10.0);
}

struct Octaves
{
    // cells counts lattice cells across the tile in the first octave; each further octave doubles
    // it, so 3 cells over 6 octaves end at 96.
    int cells, octaves;
    double gain;
    bool ridged;
};

// One channel's fractal sum over the tile, the stream running on from the channel before.
std::vector<double> fractalChannel (const Octaves& spec, worlds::Mulberry32& stream)
{
    std::vector<double> sum ((size_t) texels, 0.0);
    double amplitude = 1.0;
    std::vector<double> gx, gy;
    for (int o = 0; o < spec.octaves; ++o)
    {
        const int g = spec.cells << o;
        gx.resize ((size_t) (g * g));
        gy.resize ((size_t) (g * g));
        // All gradients of an octave are drawn before any texel is computed, which fixes the
        // number of draws at g * g.
        for (int i = 0; i < g * g; ++i)
        {
            const double angle = twoPi * draw (stream);
            gx[(size_t) i] = std::cos (angle);
            gy[(size_t) i] = std::sin (angle);
        }
        // Dot product of a corner's unit gradient with the offset from that corner, hence the fx -
        // 1 and fy - 1 for the far corners.
        const auto corner = [&] (int cx, int cy, double dx, double dy) {
            const auto i = (size_t) (cy * g + cx);
            return gx[i] * dx + gy[i] * dy;
        };
        for (int r = 0; r < TitanTextures::size; ++r)
        {
            const double y = (r + 0.5) / TitanTextures::size * g;
            // The cell after the last is cell 0, so opposite edges share gradients and the tile
            // repeats without a seam.
            const int y0 = (int) std::floor (y) % g, y1 = (y0 + 1) % g;
            const double fy = y - std::floor (y);
            for (int c = 0; c < TitanTextures::size; ++c)
            {
                const double x = (c + 0.5) / TitanTextures::size * g;
                const int x0 = (int) std::floor (x) % g, x1 = (x0 + 1) % g;
                const double fx = x - std::floor (x);
                const double sx = fade (fx), sy = fade (fy);
                const double top = corner (x0, y0, fx, fy) + (corner (x1, y0, fx - 1.0, fy) - corner (x0, y0, fx, fy)) * sx;
                const double bottom = corner (x0, y1, fx, fy - 1.0)
                                      + (corner (x1, y1, fx - 1.0, fy - 1.0) - corner (x0, y1, fx, fy - 1.0)) * sx;
                // With unit gradients the blend peaks near 0.707, so this factor brings it to
                // about -1..1.
                double v = (top + (bottom - top) * sy) * 1.414;
                // Folding turns zero crossings into crests: 0 becomes 1, while 0.5 and -0.5 both
                // become 0.25.
                if (spec.ridged)
                    v = (1.0 - std::fabs (v)) * (1.0 - std::fabs (v));
                sum[(size_t) (r * TitanTextures::size + c)] += v * amplitude;
            }
        }
        amplitude *= spec.gain;
    }
    return sum;
}

// Rounds 0..1 to the nearest byte, 0.5 giving 128. The clamp comes before the cast because
// converting an out-of-range double is undefined.
uint8_t toByte (double v)
{
    return (uint8_t) std::clamp (std::floor (v * 255.0 + 0.5), 0.0, 255.0);
}

// kx and kz are whole cycles across the tile, which is what makes each wave repeat at its edges; k
// is the length of that vector.
struct Wave
{
    int kx, kz;
    double k, amplitude, phase;
};

std::vector<Wave> rippleSpectrum()
{
    worlds::Mulberry32 stream (4711u);
    std::set<std::pair<int, int>> taken;
    std::vector<Wave> waves;
    while (waves.size() < 46)
    {
        const double u1 = draw (stream);
        double angle = (draw (stream) - 0.5) * 2.2;
        // About 18% of candidates are turned 108 degrees to either side; the rest stay within 1.1
        // radians of the +x axis.
        if (u1 < 0.18)
            angle += draw (stream) < 0.5 ? 0.6 * 3.141592653589793 : -0.6 * 3.141592653589793;
        // The power favours long waves: a draw of 0.25 gives 3 + 36 * 0.125 = 7.5 cycles.
        const double magnitude = 3.0 + 36.0 * std::pow (draw (stream), 1.5);
        const int kx = (int) std::floor (magnitude * std::cos (angle) + 0.5);
        const int kz = (int) std::floor (magnitude * std::sin (angle) + 0.5);
        // A repeated pair is drawn again, so the loop ends with 46 distinct waves. A zero vector
        // would have k = 0, by which makeRipple divides.
        if ((kx == 0 && kz == 0) || taken.count ({ kx, kz }) != 0)
            continue;
        taken.insert ({ kx, kz });
        const double amplitude = 0.35 + 0.65 * draw (stream);
        const double phase = twoPi * draw (stream);
        waves.push_back ({ kx, kz, std::hypot ((double) kx, (double) kz), amplitude, phase });
    }
    // The pairs are unique, so this order is total and fixes the order in which makeRipple adds
    // its floating-point terms.
    std::sort (waves.begin(), waves.end(), [] (const Wave& a, const Wave& b) {
        return std::pair { a.kx, a.kz } < std::pair { b.kx, b.kz };
    });
    return waves;
}
} // namespace

void TitanTextures::make()
{
    if (made())
        return;
    makeNoise();
    makeRipple();
}

// One stream feeds all four channels in turn, so changing the cells or octaves of one alters every
// channel after it. Changes to channel 0 or 1 also move the coasts.
void TitanTextures::makeNoise()
{
    static constexpr std::array<Octaves, 4> channels { {
        { 3, 6, 0.5, false },
        { 4, 6, 0.55, false },
        { 4, 5, 0.5, true },
        { 8, 5, 0.6, false },
    } };
    worlds::Mulberry32 stream (90210u);
    noise.assign ((size_t) texels * 4, 0);
    for (int channel = 0; channel < 4; ++channel)
    {
        const auto values = fractalChannel (channels[(size_t) channel], stream);
        const auto [low, high] = std::minmax_element (values.begin(), values.end());
        // Each channel is stretched to the full byte range; the floor keeps a constant channel
        // from dividing zero by zero.
        const double span = std::max (*high - *low, 1e-300);
        for (int i = 0; i < texels; ++i)
            noise[(size_t) (i * 4 + channel)] = toByte ((values[(size_t) i] - *low) / span);
    }
}

void TitanTextures::makeRipple()
{
    std::vector<double> sx ((size_t) texels, 0.0), sz ((size_t) texels, 0.0), h ((size_t) texels, 0.0);
    for (const auto& w : rippleSpectrum())
    {
        // These are the exact derivatives of the height term below, per tile width:
        // differentiating ah * sine brings out 2 pi kx, leaving kx / k * amplitude times the
        // cosine.
        const double ax = w.kx / w.k * w.amplitude, az = w.kz / w.k * w.amplitude;
        const double ah = w.amplitude / (twoPi * w.k);
        for (int r = 0; r < size; ++r)
            for (int c = 0; c < size; ++c)
            {
                const double theta = twoPi * (w.kx * c + w.kz * r) / size + w.phase;
                const double cosine = std::cos (theta), sine = std::sin (theta);
                const auto i = (size_t) (r * size + c);
                sx[i] += ax * cosine;
                sz[i] += az * cosine;
                h[i] += ah * sine;
            }
    }
    // q becomes the largest slope component on either axis. Dividing both axes by it keeps slope
    // directions and bounds each component to -1..1.
    double q = 0.0, s2 = 0.0;
    for (int i = 0; i < texels; ++i)
    {
        q = std::max ({ q, std::fabs (sx[(size_t) i]), std::fabs (sz[(size_t) i]) });
        s2 += sx[(size_t) i] * sx[(size_t) i] + sz[(size_t) i] * sz[(size_t) i];
    }
    const auto [hLow, hHigh] = std::minmax_element (h.begin(), h.end());
    ripple.assign ((size_t) texels * 4, 0);
    for (int i = 0; i < texels; ++i)
    {
        const double nx = sx[(size_t) i] / q, nz = sz[(size_t) i] / q;
        auto* texel = &ripple[(size_t) i * 4];
        texel[0] = toByte (nx * 0.5 + 0.5);
        texel[1] = toByte (nz * 0.5 + 0.5);
        // Half the squared slope, at most 1 because neither component exceeds 1.
        texel[2] = toByte ((nx * nx + nz * nz) * 0.5);
        texel[3] = toByte ((h[(size_t) i] - *hLow) / (*hHigh - *hLow));
    }
    // Root mean square of one slope component, averaged over both axes, in the same q-normalised
    // units as the stored slopes.
    rippleRms = std::sqrt (s2 / texels * 0.5) / q;
}

// Bilinear noise lookup in tile units, returning 0..1; whole parts of u and v are dropped, so any
// finite position wraps.
double TitanTextures::sample (int channel, double u, double v) const
{
    const auto axis = [] (double coordinate, int& i0, int& i1, double& weight) {
        // Texel centres sit at half steps. At coordinate 0, p is -0.5 and f is -1, which must wrap
        // to the last texel and blend equally with the first.
        const double p = (coordinate - std::floor (coordinate)) * size - 0.5;
        const double f = std::floor (p);
        i0 = worlds::wrapIndex ((long long) f, size);
        i1 = (i0 + 1) % size;
        weight = p - f;
    };
    int c0, c1, r0, r1;
    double wu, wv;
    axis (u, c0, c1, wu);
    axis (v, r0, r1, wv);
    const auto at = [&] (int r, int c) { return noise[(size_t) ((r * size + c) * 4 + channel)] / 255.0; };
    const double top = at (r0, c0) + (at (r0, c1) - at (r0, c0)) * wu;
    const double bottom = at (r1, c0) + (at (r1, c1) - at (r1, c0)) * wu;
    return top + (bottom - top) * wv;
}

// Coast coverage at a world position, from 0 for open water to 1 for land, and 0 everywhere until
// the textures are made.
double TitanTextures::coastAt (double x, double z) const
{
    if (! made())
        return 0.0;
    const double a = sample (0, x / 46000.0 + 0.137, z / 46000.0 + 0.713);
    const double b = sample (1, x / 13000.0 + 0.581, z / 13000.0 + 0.269);
    const double n = 0.72 * a + 0.28 * b;
    // Blends up to 0.555 give 0 and from 0.61 give 1; midway, 0.5825 gives 0.5 before and after
    // the smoothing.
    const double o = std::clamp ((n - 0.555) / 0.055, 0.0, 1.0);
    return o * o * (3.0 - 2.0 * o);
}

// Tries 300 seeded positions and keeps the best scorer, so the same noise yields the same place.
// If every candidate is rejected, x and z keep the caller's values.
void TitanTextures::findStartPlace (double& x, double& z) const
{
    worlds::Mulberry32 stream (20261018u);
    bool found = false;
    double best = -std::numeric_limits<double>::infinity();
    for (int candidate = 0; candidate < 300; ++candidate)
    {
        const double cx = 60000.0 + 400000.0 * draw (stream);
        const double cz = 60000.0 + 400000.0 * draw (stream);
        // Bearing 0 looks along -z and positive bearings turn towards +x.
        const auto probe = [&] (double bearing, double d) {
            const double a = bearing * worlds::degrees;
            return coastAt (cx + d * std::sin (a), cz - d * std::cos (a));
        };

        // The highest coverage found nearby; anything above 0.02 rejects the candidate, so one
        // probe touching the coast is enough.
        double clear = 0.0;
        for (int b = -80; b <= 70; b += 10)
            for (double d : { 600.0, 1500.0, 2500.0, 3500.0 })
                clear = std::max (clear, probe (b, d));
        for (int b = -45; b <= 30; b += 15)
            clear = std::max (clear, probe (b, 3900.0));
        if (clear > 0.02)
            continue;

        // Counts how many of 20 bearings meet land at some farther distance.
        int shore = 0;
        for (int b = -50; b <= 45; b += 5)
        {
            double far = 0.0;
            for (double d : { 4200.0, 5500.0, 7000.0, 9000.0, 12000.0 })
                far = std::max (far, probe (b, d));
            shore += far > 0.5 ? 1 : 0;
        }
        double block = 0.0;
        for (double b : { 20.0, 26.0, 32.0, 38.0, -33.0 })
            for (double d : { 4200.0, 6000.0, 9000.0 })
                block = std::max (block, probe (b, d));

        // The best possible score is 0, with 8 of 20 bearings showing shore and nothing in the
        // blocked directions. Twelve bearings and a full block score -0.3 - 0.2 = -0.5. Ties keep
        // the earlier candidate.
        const double score = -0.3 * block - std::fabs (shore / 20.0 - 0.4);
        if (! found || score > best)
        {
            found = true;
            best = score;
            x = cx;
            z = cz;
        }
    }
}
} // namespace tonewell::copperwren
