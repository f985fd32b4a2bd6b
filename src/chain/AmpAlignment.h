#pragma once

#include "chain/LatencyLine.h"

namespace tonewell::dsp
{
// Keeps the amp stage's timing equal whether the device runs or not: the device line
// records the front channels while the device runs, delays them by the device latency
// when it does not, and gives the crossfade a dry copy at the device's timing.
class AmpAlignment
{
public:
    enum class Run
    {
        bypassed,    // the amp is off and faded out: the line stands in for the device
        processing,  // the device runs alone: the line only records
        crossfading, // the device runs and the dry copy is needed
    };

    // front: the front channels (in place); dry: the dry scratch, used only when
    // cross-fading; latency: the device's latency in samples.
    static void align (LatencyLine& line, float* const* front, int width, int n, Run run, float* const* dry,
                       int latency) noexcept;
};
} // namespace tonewell::dsp
