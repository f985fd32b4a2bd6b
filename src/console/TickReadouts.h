#pragma once

#include "face/Ink.h"

#include <cstdint>
#include <optional>

namespace tonewell::face
{
// The readouts the console's 4 Hz tick refreshes: the load colour and text, the memory
// text, the preset name, and whether the tempo readout follows the right source.
// Message thread.
class TickReadouts
{
public:
    // Above 80 % the accent colour; above 50 % half way from the readout colour to the
    // accent (the value ink without a readout colour); else the readout colour (the
    // caption ink, at least 85 % opaque, without one).
    static juce::Colour loadColour (float loadPercent, juce::Colour readoutColour, const Ink& ink);

    // The load in whole percent, "37%".
    static juce::String loadText (float loadPercent);

    // The MEM value: "812 MB" below 1000 MB, then "1.5 GB". Empty (the legend hidden) in
    // a plug-in, where the host's memory is not ours to show, and when nothing was read.
    static std::optional<juce::String> memoryText (std::optional<std::uint64_t> footprintBytes, bool standalone);

    // The memory is read on the first tick and then once a second.
    static bool readsMemory (int tickCount);

    // The stored preset name; empty when there is none.
    static juce::String presetText (const juce::var& preset);

    // True when the tempo readout was made for the other source: the host started or
    // stopped reporting a tempo (a standalone program never has one).
    static bool tempoSourceChanged (bool standalone, float hostTempo, bool manualTempo);
};
} // namespace tonewell::face
