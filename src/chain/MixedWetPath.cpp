/*
 * Sets up and runs a second-order high-pass with separate state per channel, and sizes the scratch
 * memory for the largest block. prepare must come before highPass, as it computes the
 * coefficients.
 */
#include "chain/MixedWetPath.h"

#include "chain/FilterMath.h"

#include <cmath>

namespace tonewell::dsp
{
void MixedWetPath::prepare (double sampleRate, int maxBlock)
{
    const double rate = sampleRate > 0.0 ? sampleRate : 48000.0;
    scratchLength = std::max (0, maxBlock);
    scratch.assign (static_cast<size_t> (maxChannels * scratchLength), 0.0f);

    // RBJ high-pass at 300 Hz, Q 1/sqrt 2.
    constexpr double pi = 3.141592653589793;
    // Capped below half the sample rate: at a rate of 600 the corner is 270 Hz.
    const double w = 2.0 * pi * std::min (300.0, 0.45 * rate) / rate;
    // A sine a quarter turn ahead is the cosine of w.
    const double cw = cmath::sin (w + 0.5 * pi);
    const double alpha = cmath::sin (w) / std::sqrt (2.0);
    const double a0 = 1.0 + alpha;
    coefficients.b0 = (1.0 + cw) / 2.0 / a0;
    coefficients.b1 = -(1.0 + cw) / a0;
    coefficients.b2 = coefficients.b0;
    coefficients.a1 = -2.0 * cw / a0;
    coefficients.a2 = (1.0 - alpha) / a0;

    for (auto& s : states)
        s = { 0.0, 0.0 };
    active = false;
    idle = true;
}

double MixedWetPath::highPass (int channel, double x) noexcept
{
    auto& z = states[static_cast<size_t> (channel)];
    if (! std::isfinite (x))
        x = 0.0;
    const double y = coefficients.b0 * x + z[0];
    // Uses the old z[1], so it has to run before the next line replaces it.
    z[0] = coefficients.b1 * x - coefficients.a1 * y + z[1];
    z[1] = coefficients.b2 * x - coefficients.a2 * y;
    // Without this, one overflow would feed back through the state into every later sample.
    if (! std::isfinite (z[0]) || ! std::isfinite (z[1]))
        z = { 0.0, 0.0 };
    return y;
}

void MixedWetPath::cleanUp() noexcept
{
    // Only the filter memory and flags are reset; coefficients and scratch stay valid, so no new
    // prepare is needed.
    for (auto& s : states)
        s = { 0.0, 0.0 };
    active = false;
    idle = true;
}
} // namespace tonewell::dsp
