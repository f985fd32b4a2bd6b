#include "processor/CapturedAmpDevice.h"

namespace tonewell::dsp
{
CapturedAmpDevice::CapturedAmpDevice (NamDevice& captureToUse, PassThroughDevice& standInToUse) noexcept
    : capture (captureToUse), standIn (standInToUse)
{
}

int CapturedAmpDevice::captureLatency() const noexcept
{
    return engaged.load (std::memory_order_acquire) ? capture.latencySamples() : 0;
}

int CapturedAmpDevice::latencySamples() const noexcept
{
    return captureLatency() + standIn.latencySamples();
}

void CapturedAmpDevice::processCapture (float* const* channels, int channelCount, int n) noexcept
{
    // While not engaged the samples pass untouched, which agrees with the capture latency of 0
    // reported then.
    if (engaged.load (std::memory_order_acquire))
        capture.process (channels, channelCount, n);
}

void CapturedAmpDevice::process (float* const* channels, int channelCount, int n) noexcept
{
    processCapture (channels, channelCount, n);
    standIn.process (channels, channelCount, n);
}
} // namespace tonewell::dsp
