#pragma once

#include "art/ArtSet.h"

// The Solvane cabin: thirteen layers in the clean, dirty and flash lightings, and the
// knob and fader-cap sprites of its console.
namespace tonewell::art
{
std::vector<ArtPiece> solvaneArt();

// The art file of a cabin layer in a light set: "dashboard.webp" for the dashboard in
// set 0, else base_clean / _dirty / _flash.webp (the set limited to 0..2).
juce::String cabinFileName (const juce::String& base, int set);
} // namespace tonewell::art
