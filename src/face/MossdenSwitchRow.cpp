/*
 * Derives the tone switch row's spacing and left edge from the measured widths of its captions.
 */
#include "face/MossdenSwitchRow.h"

#include "face/Lettering.h"
#include "face/MossdenGeometry.h"

#include <algorithm>
#include <utility>

namespace tonewell::face::mossden
{
float switchCaptionWidth (const juce::String& caption)
{
    return letteringWidth (caption, switchCaptionPx, switchCaptionTracking);
}

float switchPitch()
{
    float pitch = 0;
    for (const auto& [a, b] : { std::pair ("HPF", "LPF"), std::pair ("FAT", "BRIGHT"), std::pair ("BRIGHT", "DEPTH"), std::pair ("DEPTH", "PRES") })
        pitch = std::max (pitch, (switchCaptionWidth (a) + switchCaptionWidth (b)) / 2 + 7.5f);
    return pitch;
}

float switchRowLeft()
{
    // The fourth cell's centre lies 3.5 pitches in. With pitch 60 and caption width 40, the left
    // edge is 1418 - 20 - 210 = 1188.
    return switchRowRight - switchCaptionWidth ("PRES") / 2 - 3.5f * switchPitch();
}
} // namespace tonewell::face::mossden
