/*
 * Computes the colour table that turns the view's 8-bit pixels into ARGB. cpuPalette fills the
 * table with black, sets the white entry and lets one painter per look write its index ranges.
 * Colours stay doubles in 0..1 until argb packs them. The ranges are a contract with CpuView,
 * which builds the same indices from base, band and shade, so moving a range here means changing
 * the drawing code too.
 */
#include "dashboard/CpuPalette.h"

#include <algorithm>
#include <cmath>

namespace tonewell::brasslark
{
namespace
{
struct Rgb
{
    double r, g, b;
};

constexpr double pi = 3.14159265358979323846;

// Clamping before the scaling keeps a too bright value out of the neighbouring channel's bits:
// 1.295 becomes 255 and 0.5 becomes 128.
uint32_t channel (double v) { return (uint32_t) std::lround (std::clamp (v, 0.0, 1.0) * 255.0); }

uint32_t argb (Rgb c) { return 0xff000000u | (channel (c.r) << 16) | (channel (c.g) << 8) | channel (c.b); }

// Unlike the Rgb version this one does not clamp, so each argument must already lie in 0..255.
uint32_t argb (int r, int g, int b) { return 0xff000000u | ((uint32_t) r << 16) | ((uint32_t) g << 8) | (uint32_t) b; }

// The second colour is a span to add, not an end colour: 0.68 with a span of 0.13 ends at 0.81.
// mix below takes an end colour instead.
Rgb ramp (Rgb from, Rgb span, double t) { return { from.r + span.r * t, from.g + span.g * t, from.b + span.b * t }; }

Rgb mix (Rgb a, Rgb b, double t) { return { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t }; }

using Palette = std::array<uint32_t, 256>;

// A 32-step ramp from `from` by `span` at indices first .. first + 31.
void fillRamp32 (Palette& p, int first, Rgb from, Rgb span)
{
    for (int k = 0; k < 32; ++k)
        p[(size_t) (first + k)] = argb (ramp (from, span, k / 31.0));
}

// The ramp is flat at both ends: indices 0..18 hold `from`, 40..63 the full span, and index 29
// lies exactly halfway.
void fillHaze (Palette& p, Rgb from, Rgb span)
{
    for (int j = 0; j < 64; ++j)
        p[(size_t) j] = argb (ramp (from, span, smoothStep ((j - 18) / 22.0)));
}

void plains (Palette& p)
{
    // The first part divides by 24 and so stops one step short of its end, which is the start of
    // the second: 0.17 + 0.30 = 0.47 in red. The join has neither a jump nor a doubled colour. The
    // other looks split their 64 entries the same way at 32.
    for (int j = 0; j < 64; ++j)
        p[(size_t) (98 + j)] = argb (j < 24 ? ramp ({ 0.17, 0.08, 0.03 }, { 0.30, 0.16, 0.07 }, j / 24.0)
                                            : ramp ({ 0.47, 0.24, 0.10 }, { 0.30, 0.29, 0.25 }, (j - 24) / 39.0));
    fillHaze (p, { 0.57769233, 0.34410256, 0.1897436 }, { 0.19230765, 0.18589741, 0.1602564 });
    fillRamp32 (p, 64, { 0.68, 0.48, 0.35 }, { 0.13, 0.10, 0.05 });
    p[97] = argb (196, 135, 89);
    fillRamp32 (p, 162, { 0.34, 0.20, 0.12 }, { 0.46, 0.32, 0.20 });
    fillRamp32 (p, 194, { 0.62, 0.43, 0.30 }, { 0.18, 0.17, 0.14 });
}

// The colour of one of 24 equal latitude bands, from the south pole (0) to the north pole (23). b
// is the latitude of the band's middle in radians, about -1.505 for band 0.
Rgb iceBand (int w)
{
    const double b = ((w + 0.5) / 24.0 - 0.5) * pi;
    const double x = 0.5 + 0.5 * std::sin (14 * b + 0.6);
    const double belt = 0.7 * smoothStep ((x - 0.2) / 0.6) + 0.3 * (0.5 + 0.5 * std::sin (31 * b + 1.7));
    // The negative divisor makes the step fall as |b| grows, from 1 at the equator to 0 at 0.08.
    // Only bands 11 and 12, at |b| = 0.065, are pulled towards 0.85.
    const double v = belt + (0.85 - belt) * smoothStep ((std::abs (b) - 0.08) / -0.08);
    Rgb c { 0.56 + 0.39 * v, 0.36 + 0.54 * v, 0.24 + 0.56 * v };
    const double south = std::abs (b + 0.12);
    // Tints two belts, centred 0.45 either side of latitude -0.12, by at most half. The polar
    // tints come afterwards so that they cover whatever lies beneath.
    c = mix (c, { 0.74, 0.62, 0.50 }, smoothStep ((south - 0.35) / 0.1) * 0.5 * (1 - smoothStep ((south - 0.45) / 0.15)));
    c = mix (c, { 0.78, 0.70, 0.58 }, smoothStep ((std::abs (b) - 0.9) / 0.4));
    return mix (c, { 0.62, 0.60, 0.68 }, smoothStep ((std::abs (b) - 1.15) / 0.3));
}

void ice (Palette& p)
{
    for (int j = 0; j < 64; ++j)
        p[(size_t) j] = argb (j < 32 ? ramp ({ 0.15, 0.23, 0.40 }, { 0.55, 0.54, 0.47 }, j / 32.0)
                                     : ramp ({ 0.70, 0.77, 0.87 }, { 0.30, 0.23, 0.13 }, (j - 32) / 31.0));
    p[97] = argb (150, 171, 204);
    for (int w = 0; w < 24; ++w)
    {
        const auto c = iceBand (w);
        for (int s = 0; s < 6; ++s)
        {
            // Six brightness steps from 0.045 to 1.295; the top one exceeds 1 on purpose of the
            // clamp in channel. The last band ends at 98 + 6 * 23 + 5 = 241, right below the
            // spot's shades.
            const double k = 0.045 + 0.25 * s;
            p[(size_t) (98 + 6 * w + s)] = argb ({ c.r * k, c.g * k, c.b * k });
        }
    }
    for (int s = 0; s < 6; ++s)
    {
        const double k = 0.036 + 0.2 * s;
        p[(size_t) (242 + s)] = argb ({ 1.0 * k, 0.6 * k, 0.45 * k });
    }
}

Rgb titanBand (int w)
{
    const double b = ((w + 0.5) / 12.0) * 2 - 1;
    const double v = std::clamp (0.5 + 0.17 * std::sin (8.5 * b + 0.7) + 0.08 * std::sin (21 * b + 2), 0.0, 1.0);
    const Rgb c { 0.66 + 0.16 * v, 0.56 + 0.18 * v, 0.40 + 0.16 * v };
    // The band middles run from -0.917 to 0.917, so only the outermost bands, 0 and 11, reach the
    // polar tint; bands 1 and 10 sit exactly on its start.
    const double pole = smoothStep ((std::abs (b) - 0.75) / 0.2);
    return { c.r + pole * (0.55 - c.r), (c.g + pole * (0.56 - c.g)) * 0.85, (c.b + pole * (0.62 - c.b)) * 0.65 };
}

// A shade of a titan band seen through the moon's haze, gamma-encoded.
double hazed (double x, double haze) { return std::pow (haze + 0.336 * (x - haze), 1.0 / 2.2); }

void titan (Palette& p)
{
    for (int j = 0; j < 64; ++j)
        p[(size_t) (98 + j)] = argb (j < 32 ? ramp ({ 0.12, 0.08, 0.05 }, { 0.30, 0.20, 0.09 }, j / 32.0)
                                            : ramp ({ 0.42, 0.28, 0.14 }, { 0.18, 0.14, 0.09 }, (j - 32) / 31.0));
    // Written downwards, darkest at 193, because sliceRemap sends land shade k to 193 - k.
    for (int k = 0; k < 32; ++k)
        p[(size_t) (193 - k)] = argb (ramp ({ 0.12, 0.08, 0.07 }, { 0.38, 0.27, 0.13 }, k / 31.0));
    fillHaze (p, { 0.279375, 0.18625, 0.0978125 }, { 0.320625, 0.31375, 0.4221875 });
    fillRamp32 (p, 64, { 0.40, 0.25, 0.12 }, { 0.41, 0.29, 0.13 });
    p[97] = argb (166, 140, 179);
    // Evenly spaced from 0.044 to 1. drawRingedPlanet inverts this spacing when it turns light
    // into a level of 0..3, so both must change together.
    const double shades[] = { 0.044, 0.36266667, 0.6813333, 1.0 };
    const Rgb haze { 0.3310258, 0.12957273, 0.024421806 };
    for (int w = 0; w < 12; ++w)
    {
        const auto c = titanBand (w);
        for (int s = 0; s < 4; ++s)
        {
            const double k = shades[s];
            p[(size_t) (194 + 4 * w + s)] = argb ({ hazed (k * c.r, haze.r), hazed (k * c.g, haze.g), hazed (k * c.b, haze.b) });
        }
    }
    p[242] = argb (163, 119, 75);
    p[243] = argb (166, 122, 79);
    p[244] = argb (168, 125, 82);
}
} // namespace

double smoothStep (double v)
{
    // The clamp lets callers pass (x - start) / width without checking the range; a negative width
    // gives a falling edge.
    v = std::clamp (v, 0.0, 1.0);
    return v * v * (3 - 2 * v);
}

std::array<uint32_t, 256> cpuPalette (int look)
{
    Palette p;
    p.fill (0xff000000u);
    p[96] = 0xffffffffu;
    if (look == 1)
        ice (p);
    else if (look == 2)
        titan (p);
    else
        plains (p);
    return p;
}
} // namespace tonewell::brasslark
