#pragma once

#include "chain/ChainMeters.h"
#include "chain/DspReport.h"

#include <atomic>

namespace tonewell
{
// The levels an editor shows: the chain's meters, the host's and the stages' load, and the
// input choice the input picker sets. The audio thread writes the meters and loads; editors
// read them on the message thread, where the load panel's RESET also zeroes the peaks.
class LevelsFeed
{
public:
    using DspReport = tonewell::DspReport;

    // Input, gate, amp and output levels, written by the audio thread each piece.
    ChainMeters meters;

    // Which input channels make the instrument signal: 0 left, 1 right, 2 both. Written by
    // the input picker and the state restore, read by the audio thread.
    std::atomic<int> inputChoice { 0 };
    std::atomic<float> hostLoad { 0.0f };

    const DspReport& getDspReport() const noexcept { return dspReport; }
    DspReport& getDspReport() noexcept { return dspReport; }
    float getHostLoad() const noexcept { return hostLoad.load (std::memory_order_relaxed); }

protected:
    DspReport dspReport;
};
} // namespace tonewell
