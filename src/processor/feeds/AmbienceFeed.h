#pragma once

#include "chain/RollingSpectrumTapT.h"

#include <atomic>

namespace tonewell
{
namespace dsp
{
class Delay;
class Reverb;
} // namespace dsp

// What the delay and reverb panels read: the stages' times and tails, the spectrum taps
// before and after the reverb, and the host's tempo. The audio thread writes the taps and
// the tempo; the panels read all of it on the message thread.
class AmbienceFeed
{
public:
    using SpectrumTap = vardo::analysis::RollingSpectrumTapT<14>;
    // The one snapshot size the chain writes into the reverb taps; they hold no more.
    static constexpr int reverbTapOrder = 11;

    virtual ~AmbienceFeed() = default;

    virtual const dsp::Delay& getDelay() const noexcept = 0;
    virtual const dsp::Reverb& getReverb() const noexcept = 0;
    SpectrumTap& getReverbInputTap() noexcept { return reverbInputTap; }
    SpectrumTap& getReverbTailTap() noexcept { return reverbTailTap; }
    // The host's tempo in BPM as the delay last saw it; 0 when the host gives none.
    float getHostTempo() const noexcept { return hostTempo.load (std::memory_order_relaxed); }

protected:
    std::atomic<float> hostTempo { 0.0f };
    SpectrumTap reverbInputTap { reverbTapOrder };
    SpectrumTap reverbTailTap { reverbTapOrder };
};
} // namespace tonewell
