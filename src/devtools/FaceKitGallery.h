#pragma once

#include "devtools/Gallery.h"

namespace tonewell::devtools
{
// The amp faces' painted controls in their states: knobs, sliders, faders, keys, lamps,
// meters, legends, the emblem, the tuner face's three forms and the learn glass.
void faceKitStates (std::vector<Shot>& shots);
} // namespace tonewell::devtools
