#pragma once

#include "cabinet/Cab.h"

#include <complex>
#include <cstdint>
#include <vector>

namespace cabir::synth
{
// The spectrum (n values) of a unit-energy decaying noise, silent for the first
// millisecond and faded in over the next five. The noise is seeded from the box's size
// and driver count, so the same box always gets the same tail.
std::vector<std::complex<double>> noiseTail (double decayMs, const Cab& cab, size_t n, uint32_t salt);

// The seed of a box's noise: FNV-1a over its width, height, depth and driver count.
uint32_t boxNoiseSeed (const Cab& cab);
} // namespace cabir::synth
