#pragma once

#include <cstdint>
#include <utility>

namespace tonewell::solvane
{
// Tileable noise for the scene's generated textures (built once, never per frame) and the
// sub-pixel jitter of the frame draw. Pure: integer hashes and the portable sine and cosine,
// so every machine fills the same textures. Each noise repeats every `period` units.

// Fractal gradient noise, roughly -1..1; octave o has period period x 2^o.
double fractalNoise2 (double x, double y, int octaves, int period, std::uint32_t seed);
// Gradient noise, roughly -1..1, 0 at integer points.
double gradientNoise3 (double x, double y, double z, int period, std::uint32_t seed);
// Cellular noise, 0..1: 1 on a feature point, 0 one cell or more away from all.
double cellNoise3 (double x, double y, double z, int period, std::uint32_t seed);
// Sub-pixel offset n (0..15) of the temporal resolve: Halton bases 2 and 3, less 0.5.
std::pair<double, double> haltonJitter (int index);
} // namespace tonewell::solvane
