#pragma once

#include <cstdint>

namespace tonewell::solvane
{
// The world's random numbers: a pure function of a whole-number seed, in [0, 1). The seed is
// truncated and wrapped modulo 2^32; seeds that are not finite hash like 0.
double hash01 (double seed);

// The integer hash the scene shader calls uhash (wrapping 32-bit arithmetic).
std::uint32_t uhash (std::uint32_t x);
} // namespace tonewell::solvane
