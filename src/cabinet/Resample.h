#pragma once

#include <vector>

namespace tonewell::dsp
{
// Converts samples from one rate to another with a Kaiser-windowed sinc of 2 x halfWidth
// taps (the cutoff a fraction of the lower band limit), sample centres aligned:
// output l sits at input position (l + 0.5) / ratio - 0.5. Each output is normalised by
// its kernel's sum, so DC passes at unity gain, also at the edges. The result has
// llround(count x ratio) samples (at least 1); it is empty, meaning refused, for
// non-finite or non-positive rates, no input, more than 16,777,216 outputs, a half-width
// above 4096 or a beta above 53.
std::vector<float> resample (const float* input, int count, double inRate, double outRate,
                             int halfWidth, double beta, double cutoff);
} // namespace tonewell::dsp
