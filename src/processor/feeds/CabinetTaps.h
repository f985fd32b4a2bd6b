#pragma once

#include "chain/RollingSpectrumTapT.h"

namespace tonewell
{
// The spectrum taps before and after the cabinet stage: written by the audio thread, read
// by the cabinet panel's analysers on the message thread.
class CabinetTaps
{
public:
    using SpectrumTap = vardo::analysis::RollingSpectrumTapT<14>;
    // The one snapshot size the chain writes into these taps; they hold no more.
    static constexpr int cabinetTapOrder = 11;

    SpectrumTap& getCabInputTap() noexcept { return cabPreTap; }
    SpectrumTap& getCabOutputTap() noexcept { return cabPostTap; }

protected:
    SpectrumTap cabPreTap { cabinetTapOrder };
    SpectrumTap cabPostTap { cabinetTapOrder };
};
} // namespace tonewell
