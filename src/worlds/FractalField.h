#pragma once

#include <cstdint>
#include <vector>

namespace tonewell::brasslark
{
// Replaces out with an n x n tiling field (n a power of two, row-major) made by square and
// diamond steps from a zero corner, random terms scaled by roughness at each finer step.
// Values lie roughly in -2..2. The same seed always gives the same field.
void makeFractalField (std::vector<float>& out, unsigned n, uint32_t seed, float roughness);
} // namespace tonewell::brasslark
