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

    SpectrumTap& getCabInputTap() noexcept { return cabPreTap; }
    SpectrumTap& getCabOutputTap() noexcept { return cabPostTap; }

protected:
    SpectrumTap cabPreTap;
    SpectrumTap cabPostTap;
};
} // namespace tonewell
