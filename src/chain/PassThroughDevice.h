#pragma once

#include "chain/AmpDevice.h"
#include "chain/LatencyLine.h"

#include <atomic>

namespace tonewell::dsp
{
// A stand-in for the captured device: passes the signal through unchanged, delayed by a
// latency that may be set from any thread (up to the capacity it was prepared with).
class PassThroughDevice : public AmpDevice
{
public:
    // Audio stopped.
    void prepare (int maxLatency) { line.prepare (maxLatency); }

    void setLatency (int samples) noexcept { latency.store (samples, std::memory_order_relaxed); }

    // Audio thread: the second channel's delay takes over the first one's history.
    void followFirstChannel() noexcept { line.followFirstChannel(); }

    int latencySamples() const noexcept override;
    void process (float* const* channels, int channelCount, int n) noexcept override;

private:
    LatencyLine line;
    std::atomic<int> latency { 0 };
};
} // namespace tonewell::dsp
