#include "processor/CapturedAmpDevice.h"

namespace tonewell::dsp
{
CapturedAmpDevice::CapturedAmpDevice (NamDevice& captureToUse, PassThroughDevice& standInToUse) noexcept
    : capture (captureToUse), standIn (standInToUse)
{
}

int CapturedAmpDevice::latencySamples() const noexcept
{
    const int captureLatency = engaged.load (std::memory_order_acquire) ? capture.latencySamples() : 0;
    return captureLatency + standIn.latencySamples();
}

void CapturedAmpDevice::process (float* const* channels, int channelCount, int n) noexcept
{
    if (engaged.load (std::memory_order_acquire))
        capture.process (channels, channelCount, n);
    standIn.process (channels, channelCount, n);
}
} // namespace tonewell::dsp
