/*
 * Maps a level to a gain change by measuring how far it lies past the threshold, softening that
 * distance with a knee and scaling it by the ratio.
 */
#include "chain/GainComputer.h"

#include <algorithm>
#include <cmath>

namespace tonewell::dsp
{
double GainComputer::knee (double overshoot, double width) noexcept
{
    if (width <= 0.0)
        return std::max (overshoot, 0.0);

    const double half = 0.5 * width;
    if (overshoot <= -half)
        return 0.0;
    if (overshoot >= half)
        return overshoot;
    const double u = overshoot + half;
    // The parabola meets both straight parts: u = 0 gives 0 and u = width gives half. With width 6
    // and overshoot 0 it gives 0.75.
    return u * u / (2.0 * width);
}

double GainComputer::gainDb (double levelDb) const noexcept
{
    double gain = 0.0;
    switch (mode)
    {
        case upwardCompressor:
            gain = (1.0 - 1.0 / ratio) * knee (thresholdDb - levelDb, kneeDb);
            break;
        case downwardExpander:
            gain = -(ratio - 1.0) * knee (thresholdDb - levelDb, kneeDb);
            break;
        default:
            gain = -(1.0 - 1.0 / ratio) * knee (levelDb - thresholdDb, kneeDb);
            break;
    }

    if (std::isnan (gain))
        return 0.0;
    // Needs rangeDb >= 0, since std::clamp requires ordered limits.
    return std::clamp (gain, -rangeDb, rangeDb);
}
} // namespace tonewell::dsp
