#pragma once

#include "devtools/Gallery.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace tonewell::devtools
{
// A made-up cabinet-like impulse response as wav bytes: a short click into a decaying,
// coloured noise tail, mono 24-bit.
juce::MemoryBlock sampleIrWav (double sampleRate = 48000.0, double seconds = 0.2, int seed = 3);

// The drawn cabinet of every featured cabinet (guitar and bass), the IR wave view in its
// states and the IR browser over a small tree.
void cabinetPictureStates (std::vector<Shot>& shots);
} // namespace tonewell::devtools
