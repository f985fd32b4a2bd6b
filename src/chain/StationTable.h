#pragma once

#include <array>

namespace tonewell
{
// The chain's 15 stations in strip order, shared by the chain and the editor.
enum class Station
{
    in,
    tuner,
    gate,
    comp,
    octave,
    envelope,
    drive,
    amp,
    chorus,
    phaser,
    delay,
    reverb,
    cab,
    limit,
    out
};

inline constexpr int stationCount = 15;

// The load report's slot for "no slot" (the report's own slots are 0..15).
inline constexpr int noReportSlot = 16;

struct StationInfo
{
    const char* title;
    const char* onParameter;      // null: the station has no on switch
    const char* presentParameter; // null: the station is always present
    bool deviceStyle;             // a device panel: drawn in the warm colour
    int reportSlot;               // the load report's slot for this station
    int extraReportSlot;          // a second slot (the amp's EQ), or noReportSlot
};

const std::array<StationInfo, stationCount>& stationTable() noexcept;

inline int indexOf (Station s) noexcept
{
    return static_cast<int> (s);
}

// A station is active when its present value is absent or above 0.5, and its on value is
// absent or above 0.5. Null pointers mean the parameter is absent.
template <typename Value>
bool stationActive (const Value* on, const Value* present) noexcept
{
    return (present == nullptr || static_cast<float> (*present) > 0.5f)
           && (on == nullptr || static_cast<float> (*on) > 0.5f);
}

// Channel widths of one piece: the front stages (gate to amp EQ) run on channels
// 0..front-1, the back stages (chorus to limiter) on 0..back-1.
struct ChannelWidths
{
    int front = 0;
    int back = 0;
};

// stereoMode: the nearest integer of `stereo_mode` (0 Mono, 1 Stereo, 2 Stereo Space).
// bassWidth: the prepared bass effect width (only read for a bass product).
ChannelWidths channelWidths (int channels, bool bassProduct, int bassWidth, int stereoMode) noexcept;
} // namespace tonewell
