#pragma once

#include <array>
#include <cstdint>

namespace tonewell::brasslark
{
// The 256 opaque ARGB colours of the "1993" view for a look (0 plains, 1 ice, 2 titan; any
// other look draws as plains). Index 96 is white, 97 the horizon colour, and every index a
// look does not use is black.
std::array<uint32_t, 256> cpuPalette (int look);

// v clamped to 0..1, then v^2 (3 - 2 v).
double smoothStep (double v);
} // namespace tonewell::brasslark
