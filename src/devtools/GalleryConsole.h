#pragma once

#include "console/FaceArt.h"
#include "devtools/Gallery.h"

namespace tonewell::devtools
{
// Every amp product's console with the build's art: at its design size, at half of it and
// in a window wider than its aspect (black bars at the sides).
void consoleStates (std::vector<Shot>& shots);

// An amp product's face art drawn in memory as the art program installs it (plain pieces
// where the product has none).
face::FaceArt consoleArt (const juce::String& product);

// The registry code of an amp product ("Mssd" for "MossdenAmp"); null for another name.
const char* ampCodeOf (const juce::String& product);
} // namespace tonewell::devtools
