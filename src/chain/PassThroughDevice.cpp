/*
 * Runs the block in place through the delay line, with the requested latency clamped to 0 up to
 * its capacity.
 */
#include "chain/PassThroughDevice.h"

#include <algorithm>

namespace tonewell::dsp
{
int PassThroughDevice::latencySamples() const noexcept
{
    return std::clamp (latency.load (std::memory_order_relaxed), 0, line.capacity());
}

void PassThroughDevice::process (float* const* channels, int channelCount, int n) noexcept
{
    line.process (channels, channels, channelCount, n, latencySamples());
}
} // namespace tonewell::dsp
