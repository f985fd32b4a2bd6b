#pragma once

#include "console/ConsoleLook.h"
#include "console/ConsolePlaces.h"
#include "mossden/MossdenArtSet.h"

// Where the console's standard controls sit on the cockpit, and how they look. Pure data
// (the switch row is measured from its captions in the face font). Message thread.
namespace tonewell::mossden
{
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
