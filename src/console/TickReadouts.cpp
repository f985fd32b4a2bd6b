/*
 * Stateless conversions from raw readings to what the console's tick shows; the caller keeps the
 * tick count and passes in each reading, and an empty optional stands for a value not to be shown.
 */
#include "console/TickReadouts.h"

#include <algorithm>
#include <cmath>

namespace tonewell::face
{
juce::Colour TickReadouts::loadColour (float loadPercent, juce::Colour readoutColour, const Ink& ink)
{
    // A fully transparent colour stands for "no readout colour".
    const bool ownReadout = readoutColour.getAlpha() > 0;
    if (loadPercent > 80.0f)
        return ink.accent;
    if (loadPercent > 50.0f)
        return ownReadout ? readoutColour.interpolatedWith (ink.accent, 0.5f) : ink.valueInk;
    if (ownReadout)
        return readoutColour;
    const float a = std::max (ink.inkAlpha, 0.85f);
    return ink.ink.withAlpha ((juce::uint8) (a >= 1.0f ? 255 : juce::roundToInt (a * 255.0f)));
}

juce::String TickReadouts::loadText (float loadPercent)
{
    // NaN and infinity have no integer to round to, so they read "0%".
    return juce::String (std::isfinite (loadPercent) ? juce::roundToInt (loadPercent) : 0) + "%";
}

std::optional<juce::String> TickReadouts::memoryText (std::optional<std::uint64_t> footprintBytes, bool standalone)
{
    if (! standalone || ! footprintBytes.has_value())
        return std::nullopt;
    const double mb = (double) *footprintBytes / 1048576.0;
    if (mb <= 0.0)
        return std::nullopt;
    // The unit is chosen before rounding: 999.6 MB still reads "1000 MB".
    if (mb < 1000.0)
        return juce::String (juce::roundToInt (mb)) + " MB";
    // The divisor is 1024 although the switch comes at 1000, so 1000 MB reads "1.0 GB".
    return juce::String (mb / 1024.0, 1) + " GB";
}

bool TickReadouts::readsMemory (int tickCount)
{
    return tickCount % 4 == 0;
}

juce::String TickReadouts::presetText (const juce::var& preset)
{
    return preset.isVoid() ? juce::String() : preset.toString();
}

bool TickReadouts::tempoSourceChanged (bool standalone, float hostTempo, bool manualTempo)
{
    const bool fromHost = ! standalone && hostTempo > 0.0f;
    // Equal flags are the mismatch: a host tempo with a manual readout, or no host tempo with a
    // host readout.
    return fromHost == manualTempo;
}
} // namespace tonewell::face
