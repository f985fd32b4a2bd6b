/*
 * Computes the ice ground on the processor from sampled texture layers and cell hashes. A height
 * is a sum of broad relief, dunes, ridged bands, tilted blocks and snow drifts, where finer parts
 * fade out with distance. The same constants also yield the camera offsets for the shaders, so a
 * change to a scale, period or family reaches both. Structures aren't stored: hashing a cell's
 * wrapped indices gives the same one again on every query. The layers must be generated before
 * heights or masks mean anything.
 */
#include "worlds/ice/IceTerrain.h"

#include "worlds/WorldHash.h"
#include "worlds/WorldMath.h"

#include <algorithm>
#include <cmath>

namespace tonewell::tinfinch
{
using worlds::hcell;
using worlds::smoothstep;

namespace
{
constexpr double pi = 3.14159265358979323846;

struct LayerScale { double metres, u, v; };
// 665000 m holds a whole number of repeats of each scale (95, 532, 3500 and 13300), which lets the
// ground join up at the world's edge. Keep that when changing a scale.
constexpr LayerScale layerScales[4] = { { 7000.0, 0.0, 0.0 }, { 1250.0, 0.37, 0.61 }, { 190.0, 0.71, 0.13 },
                                        { 50.0, 0.23, 0.87 } };

struct LineaFamily { double dx, dz, px, pz, period, wavelength; uint32_t seed; };
// (dx, dz) points across the bands and (px, pz) along them. Both are unit vectors at right angles,
// so s and t below are in metres.
constexpr LineaFamily families[2] = {
    { 0.904752, 0.425939, -0.425939, 0.904752, 1100.0, 1600.0, 101 },
    { -0.370181, 0.928960, -0.928960, -0.370181, 1700.0, 2300.0, 202 },
};

constexpr float structureRadii[4] = { 2.4f, 6.0f, 2.8f, 3.4f };

double lineaOf (const LineaFamily& f, double x, double z, double warp)
{
    const double s = x * f.dx + z * f.dz + warp;
    const double line = std::floor (s / f.period);
    // Signed distance from the middle of this band's strip. The strips are at least 1100 m wide
    // and the ridges lie within 18 m of the middle, so the profile has died away where the next
    // strip's hashes take over and no step shows.
    const double ds = s - (line + 0.5) * f.period;
    const auto i = (int32_t) (int64_t) line;
    const double r1 = hcell (i, 7, f.seed), r2 = hcell (i, 8, f.seed), r3 = hcell (i, 9, f.seed);
    const double height = 3.0 + 8.0 * r1 * r1;
    const double w = 9.0 + 9.0 * r2;
    const double sg = 0.55 * w;

    const double t = x * f.px + z * f.pz;
    // Along its length a band comes and goes: below a wave of 0.15 it is gone, above 0.55 it has
    // its full height. r3 shifts the phase so that neighbouring bands don't break off together.
    const double wave = 0.5 + 0.5 * std::sin (2.0 * pi * t / f.wavelength + 2.0 * pi * r3);
    const double amplitude = smoothstep (0.15, 0.55, wave);

    const auto bump = [] (double v) { return std::exp (-v * v); };
    // Two ridges at +w and -w with a trough between. On a crest the bracket is about 1; in the
    // middle the ridges leave 0.07 and the trough takes 0.45, so the ground sinks by about 0.38 of
    // the height.
    return amplitude * height * (bump ((ds - w) / sg) + bump ((ds + w) / sg) - 0.45 * bump (ds / (0.7 * sg)));
}
} // namespace

void IceTerrain::generate()
{
    if (generated)
        return;
    layers.build (worlds::TerrainLayers::DetailSmoothing::rowBox5);
    generated = true;
}

worlds::TerrainLayers::Texel IceTerrain::layer (int index, double x, double z) const
{
    const auto& s = layerScales[index];
    return layers.sample (x / s.metres + s.u, z / s.metres + s.v);
}

double IceTerrain::lineae (double x, double z, double warpSample) const
{
    // A sample in 0..1 shifts the bands sideways by up to 80 m either way, which bends the
    // otherwise straight lines.
    const double warp = (warpSample - 0.5) * 160.0;
    return lineaOf (families[0], x, z, warp) + lineaOf (families[1], x, z, warp);
}

double IceTerrain::lineaeAt (double x, double z) const
{
    return generated ? lineae (x, z, layer (1, x, z).b) : 0.0;
}

double IceTerrain::chaosMaskAt (double x, double z) const
{
    return generated ? smoothstep (0.66, 0.74, layer (1, x, z).a) : 0.0;
}

// Tilted blocks standing out of lowered, rubbly ground.
double IceTerrain::chaos (double x, double z, double mask, double rubble) const
{
    if (mask < 0.005)
        return 0.0;
    const double qx = x / chaosCell, qz = z / chaosCell;
    const double fx = qx - std::floor (qx), fz = qz - std::floor (qz);
    const int cx = worlds::wrapIndex ((long long) std::floor (qx), chaosCells);
    const int cz = worlds::wrapIndex ((long long) std::floor (qz), chaosCells);

    const double exists = hcell (cx, cz, 31) <= 0.78f ? 1.0 : 0.0;
    const double h32 = hcell (cx, cz, 32);
    const double height = 0.6 + 3.6 * h32 * h32;
    const double tiltX = (hcell (cx, cz, 33) - 0.5) * 0.45, tiltZ = (hcell (cx, cz, 34) - 0.5) * 0.45;
    const double m = 0.08 + 0.10 * hcell (cx, cz, 35);
    // The block's top is level with its margin taken off: it rises over 0.16 of a cell from m
    // inwards. It is zero at the cell border, so differing neighbours meet without a step, and as
    // m + 0.16 stays below 0.5 for hashes in 0..1, the centre reaches full height.
    const double plateau = smoothstep (m, m + 0.16, std::min (fx, 1.0 - fx))
                           * smoothstep (m, m + 0.16, std::min (fz, 1.0 - fz));
    const double top = height + tiltX * (fx - 0.5) * chaosCell + tiltZ * (fz - 0.5) * chaosCell;
    // The rubble and the lowering apply to empty cells too: with a full mask, no block and rubble
    // 0.5 the ground drops by 0.8 m.
    return mask * (exists * plateau * top + (rubble - 0.5) * 1.2 - 0.8);
}

IceTerrain::Uniforms IceTerrain::uniformsFor (double cameraX, double cameraZ)
{
    const double kx = std::floor (cameraX), kz = std::floor (cameraZ);
    const auto fract = [] (double v) { return v - std::floor (v); };
    const auto floorMod = [] (double v, double m) { return v - std::floor (v / m) * m; };

    Uniforms u {};
    u.camCell[0] = (float) kx;
    u.camCell[1] = (float) kz;
    u.camFrac[0] = (float) (cameraX - kx);
    u.camFrac[1] = (float) (cameraZ - kz);
    for (int k = 0; k < 4; ++k)
    {
        u.texOff[k][0] = (float) (fract (kx / layerScales[k].metres) + layerScales[k].u);
        u.texOff[k][1] = (float) (fract (kz / layerScales[k].metres) + layerScales[k].v);
    }
    for (int f = 0; f < 2; ++f)
    {
        const auto& family = families[f];
        const double s = family.dx * kx + family.dz * kz, t = family.px * kx + family.pz * kz;
        // The remainder and the strip number must come from the same s. For family 0, s = 2500
        // gives 300 and 2, and s = -100 gives 1000 and -1; a plain fmod would return -100 and
        // disagree with the floor.
        u.linOff[2 * f] = (float) floorMod (s, family.period);
        u.linOff[2 * f + 1] = (float) floorMod (t, family.wavelength);
        u.linBase[f] = (float) std::floor (s / family.period);
    }
    const double cell[2] = { kx, kz };
    for (int a = 0; a < 2; ++a)
    {
        u.chaosOff[a] = (float) fract (cell[a] / chaosCell);
        u.chaosBase[a] = (float) std::floor (cell[a] / chaosCell);
        u.structOff[a] = (float) fract (cell[a] / structureCell);
        u.structBase[a] = (float) std::floor (cell[a] / structureCell);
    }
    return u;
}

bool IceTerrain::structCell (int i, int j, Structure& out)
{
    // The hashes take wrapped indices, but the foot and the stored cell use i and j as given. A
    // query across the world's edge thus gets positions next to the asker, not a whole world away.
    // On false, out is left untouched.
    const int cx = worlds::wrapIndex (i, structureCells), cz = worlds::wrapIndex (j, structureCells);
    // Groups of 4 x 4 cells are dense or sparse; 9500 is a multiple of 4, so the groups
    // repeat with the world.
    const int gx = (cx + 608000) / 4, gz = (cz + 608000) / 4;
    const float chance = hcell (gx, gz, 47) < 0.3f ? 0.3f : 0.035f;
    if (hcell (cx, cz, 41) > chance)
        return false;

    const int variant = std::min (3, (int) std::floor (4.0f * hcell (cx, cz, 42)));
    // For hashes in 0..1 the foot stays at least 15.4 m from the cell border, while the largest
    // footprint is 6.0 * 1.3 = 7.8 m, so a structure never reaches into another cell.
    const double footX = 0.22 + 0.56 * hcell (cx, cz, 43), footZ = 0.22 + 0.56 * hcell (cx, cz, 44);
    const float scale = 0.8f + 0.5f * hcell (cx, cz, 45);
    out = { (i + footX) * structureCell, (j + footZ) * structureCell, structureRadii[variant] * scale, scale,
            variant, i, j };
    return true;
}

// Snow heaped at the foot of the structure of the point's own cell.
double IceTerrain::footDrift (double x, double z)
{
    Structure s;
    if (! structCell ((int) std::floor (x / structureCell), (int) std::floor (z / structureCell), s))
        return 0.0;
    const double dx = x - s.x, dz = z - s.z;
    const double spread = s.radius + 1.5;
    // A mast of scale 1 has a spread of 2.4 + 1.5 = 3.9 m: the drift is 0.55 m high at the foot
    // and about 0.33 m at 3.9 m from it.
    return 0.55 * s.scale * std::exp (-(dx * dx + dz * dz) / (2.0 * spread * spread));
}

void IceTerrain::structuresNear (int r, double x, double z, std::vector<Structure>& out) const
{
    out.clear();
    const auto ci = (int) std::floor (x / structureCell), cj = (int) std::floor (z / structureCell);
    Structure s;
    for (int j = cj - r; j <= cj + r; ++j)
        for (int i = ci - r; i <= ci + r; ++i)
            if (structCell (i, j, s) && chaosMaskAt (s.x, s.z) <= 0.02)
                out.push_back (s);
}

float IceTerrain::heightAt (double x, double z, float distance) const
{
    if (! generated)
        return 0.0f;
    const double dist = distance;
    const auto a = layer (0, x, z), b = layer (1, x, z), c = layer (2, x, z);

    const double swell = (a.a - 0.5) * 70.0;
    const double hills = (b.r - 0.5) * 30.0 * (0.3 + 0.7 * a.g);
    const double ridges = (a.r - 0.5) * 24.0 * smoothstep (0.55, 0.8, a.b);
    double dune = ((c.r - 0.5) * 1.6 + (c.b - 0.5) * 0.6) * (1.0 - smoothstep (600.0, 2000.0, dist));
    // Each distance test matches the point where that part's fade reaches zero, so it saves work
    // without a visible step. Move a limit together with its smoothstep: at 800 m, for example,
    // chaos still counts by half and vanishes at 900 m.
    if (dist < 600.0)
    {
        const auto d = layer (3, x, z);
        dune += ((d.r - 0.5) * 1.1 + (d.b - 0.5) * 0.9 + (d.g - 0.5) * 0.4) * (1.0 - smoothstep (250.0, 600.0, dist));
    }
    double h = swell + hills + ridges + dune + lineae (x, z, b.b);

    const double chaosMask = smoothstep (0.66, 0.74, b.a) * (1.0 - smoothstep (700.0, 900.0, dist));
    if (dist < 900.0)
        h += chaos (x, z, chaosMask, c.g);
    // Chaos suppresses the drift, in keeping with structuresNear, which drops structures standing
    // there.
    if (dist < 400.0)
        h += footDrift (x, z) * (1.0 - chaosMask) * (1.0 - smoothstep (300.0, 400.0, dist));
    return (float) h;
}
} // namespace tonewell::tinfinch
