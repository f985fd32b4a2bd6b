#pragma once

#include <juce_core/juce_core.h>

// The cockpit's row of tone switches, measured from its captions in the face font as the
// cockpit letters them: the editor lays its keys out by it. Message thread (the face font is
// built there).
namespace tonewell::face::mossden
{
// The switch captions' height and tracking.
constexpr float switchCaptionPx = 17.9609375f;
constexpr float switchCaptionTracking = 0.04f;

// Width of a switch caption as the cockpit letters it.
float switchCaptionWidth (const juce::String& caption);

// The row's pitch: the widest neighbour pair of captions' mean width plus 7.5.
float switchPitch();

// The row's left edge: four cells of the pitch, the fourth caption ("PRES") ending at the
// row's right end.
float switchRowLeft();
} // namespace tonewell::face::mossden
