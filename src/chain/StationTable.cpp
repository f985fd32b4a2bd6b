/*
 * Describes each station in a fixed table and works out how many channels the front and back
 * stages run on. The rows follow the order of the Station enum, so indexOf gives a station's row;
 * a new station needs the same position in both, and a larger stationCount.
 */
#include "chain/StationTable.h"

#include "chain/DspReport.h"

#include <algorithm>

namespace tonewell
{
const std::array<StationInfo, stationCount>& stationTable() noexcept
{
    using R = DspReport;
    static const std::array<StationInfo, stationCount> table { {
        { "IN", nullptr, nullptr, false, noReportSlot, noReportSlot },
        { "TUNER", "tuner_on", nullptr, false, R::tuner, noReportSlot },
        { "GATE", "gate_on", nullptr, false, R::gate, noReportSlot },
        { "COMP", "comp_on", "comp_present", false, R::comp, noReportSlot },
        { "OCTAVE", "octave_on", "octave_present", false, R::octave, noReportSlot },
        { "ENVELOPE", "filter_on", "filter_present", false, R::envelope, noReportSlot },
        { "DRIVE", "drive_on", "drive_present", false, R::drive, noReportSlot },
        { "AMP", "preamp_on", nullptr, true, R::amp, R::ampEq },
        { "CHORUS", "chorus_on", "chorus_present", false, R::chorus, noReportSlot },
        { "PHASER", "phaser_on", nullptr, false, R::phaser, noReportSlot },
        { "DELAY", "delay_on", "delay_present", false, R::delay, noReportSlot },
        { "REVERB", "reverb_on", "reverb_present", false, R::reverb, noReportSlot },
        { "CAB IR", "cab_on", nullptr, true, R::cab, noReportSlot },
        { "LIMIT", "limiter_on", nullptr, false, R::limit, noReportSlot },
        { "OUT", nullptr, nullptr, false, R::out, noReportSlot },
    } };
    return table;
}

ChannelWidths channelWidths (int channels, bool bassProduct, int bassWidth, int stereoMode) noexcept
{
    const int c = std::max (channels, 0);
    // A bass product's front is at most one channel, whatever stereoMode says. With 2 channels, a
    // bassWidth of 0 gives widths 1 and 1, and a bassWidth of 4 gives 1 and 2.
    if (bassProduct)
        return { std::min (c, 1), std::min ({ std::max (bassWidth, 1), c, 2 }) };

    // With 2 channels, modes 0, 1 and 2 give 1 and 1, 2 and 2, 1 and 2; a mode of 5 is held to 2.
    switch (std::clamp (stereoMode, 0, 2))
    {
        case 1: return { c, c };
        case 2: return { std::min (c, 1), c };
        default: return { std::min (c, 1), std::min (c, 1) };
    }
}
} // namespace tonewell
