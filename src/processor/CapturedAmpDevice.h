#pragma once

#include "chain/AmpDevice.h"
#include "chain/PassThroughDevice.h"
#include "devices/NamDevice.h"

#include <atomic>

namespace tonewell::dsp
{
// What the amp stage plays until the captured-device block with its rig player takes
// over: the loaded capture followed by the stand-in's adjustable delay (0 unless a test
// or a caller sets it). Its latency is the sum of both, so the bypass wire and the
// reported latency follow either. Until the first capture is taken the capture side is
// left out, so a processor without one adds no latency.
class CapturedAmpDevice : public AmpDevice
{
public:
    CapturedAmpDevice (NamDevice& captureToUse, PassThroughDevice& standInToUse) noexcept;

    // Message thread, once a capture was handed to the device.
    void engage() noexcept { engaged.store (true, std::memory_order_release); }
    // Message thread: leaves the capture side out again, as before the first capture.
    void disengage() noexcept { engaged.store (false, std::memory_order_release); }

    int latencySamples() const noexcept override;
    void process (float* const* channels, int channelCount, int n) noexcept override;

    // The capture alone, without the stand-in's delay (for a caller that mixes it with
    // another device before that delay).
    int captureLatency() const noexcept;
    void processCapture (float* const* channels, int channelCount, int n) noexcept;

private:
    NamDevice& capture;
    PassThroughDevice& standIn;
    std::atomic<bool> engaged { false };
};
} // namespace tonewell::dsp
