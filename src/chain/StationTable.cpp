#include "chain/StationTable.h"

#include <algorithm>

namespace tonewell
{
const std::array<StationInfo, stationCount>& stationTable() noexcept
{
    static const std::array<StationInfo, stationCount> table { {
        { "IN", nullptr, nullptr },
        { "TUNER", "tuner_on", nullptr },
        { "GATE", "gate_on", nullptr },
        { "COMP", "comp_on", "comp_present" },
        { "OCTAVE", "octave_on", "octave_present" },
        { "ENVELOPE", "filter_on", "filter_present" },
        { "DRIVE", "drive_on", "drive_present" },
        { "AMP", "preamp_on", nullptr },
        { "CHORUS", "chorus_on", "chorus_present" },
        { "PHASER", "phaser_on", nullptr },
        { "DELAY", "delay_on", "delay_present" },
        { "REVERB", "reverb_on", "reverb_present" },
        { "CAB IR", "cab_on", nullptr },
        { "LIMIT", "limiter_on", nullptr },
        { "OUT", nullptr, nullptr },
    } };
    return table;
}

ChannelWidths channelWidths (int channels, bool bassProduct, int bassWidth, int stereoMode) noexcept
{
    const int c = std::max (channels, 0);
    if (bassProduct)
        return { std::min (c, 1), std::min ({ std::max (bassWidth, 1), c, 2 }) };

    switch (std::clamp (stereoMode, 0, 2))
    {
        case 1: return { c, c };
        case 2: return { std::min (c, 1), c };
        default: return { std::min (c, 1), std::min (c, 1) };
    }
}
} // namespace tonewell
