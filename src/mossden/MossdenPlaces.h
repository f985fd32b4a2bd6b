#pragma once

#include "console/ConsoleLook.h"
#include "console/ConsolePlaces.h"
#include "mossden/MossdenArtSet.h"

// Where the console's standard controls sit on the cockpit, and how they look. Pure data
// (the caption widths are measured in the face font). Message thread.
namespace tonewell::mossden
{
// The switch captions' height and tracking.
constexpr float captionPx = 17.9609375f;
constexpr float captionTracking = 0.04f;

// Width of a switch caption in the face font.
float captionWidth (const juce::String& caption);

// The switch row's pitch: the widest neighbour pair's mean caption width plus 7.5.
float switchPitch();

// The console places of the cockpit.
face::ConsolePlaces places();

// Pieces the look points at, made before the console and outliving it: the art set's, or
// plain ones where a knob or cap picture is missing.
struct Pieces
{
    Pieces();
    const Art& art;
    juce::Image knobDrive, knobTone, faderCap;
};

// The console look over the pieces (which must outlive every console built from it).
face::ConsoleLook look (const Pieces& pieces);
} // namespace tonewell::mossden
