#pragma once

#include "chain/AmpMonitor.h"
#include "chain/RollingSpectrumTapT.h"

#include <atomic>

namespace tonewell
{
namespace dsp
{
class AmpOffsetGain;
}

// What the device scope and the EQ section read of the amp stage: its monitor, the spectrum
// taps before and after the amp EQ and the offset gain in front of the device. The audio
// thread writes the monitor, the taps and the offset shown; the editors read them on the
// message thread.
class AmpFeed
{
public:
    using AmpMonitor = dsp::AmpMonitor;
    using SpectrumTap = vardo::analysis::RollingSpectrumTapT<14>;

    virtual ~AmpFeed() = default;

    // The FFT order the audio thread writes the amp taps at; the tone picture sets it.
    std::atomic<int> spectrumOrder { 11 };

    const AmpMonitor& getAmpMonitor() const noexcept { return ampMonitor; }
    // The device scope asks the monitor for its bucket count through this one.
    AmpMonitor& getAmpMonitorFeed() noexcept { return ampMonitor; }
    SpectrumTap& getPreEqTap() noexcept { return preEqTap; }
    SpectrumTap& getPostEqTap() noexcept { return postEqTap; }
    // The extra gain the amp stage ramps to in front of its device (message thread).
    virtual const dsp::AmpOffsetGain& getAmpOffsetGain() const noexcept = 0;
    // The amp offset gain reached at the end of the last piece, for the display.
    float getAmpOffsetShown() const noexcept { return ampOffsetShown.load (std::memory_order_relaxed); }

protected:
    AmpMonitor ampMonitor;
    std::atomic<float> ampOffsetShown { 1.0f };
    SpectrumTap preEqTap;
    SpectrumTap postEqTap;
};
} // namespace tonewell
