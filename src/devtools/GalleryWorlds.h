#pragma once

#include "devtools/Gallery.h"
#include "worlds/Drive.h"

namespace tonewell::devtools
{
// The dashboard worlds as the GPU draws them, when the gallery can make an OpenGL context of
// its own on the X display: each world's settled frame in its windscreen box at design size,
// fixed start, clock 0, in gear 1 and in the top gear with TURBO.
void worldStates (std::vector<Shot>& shots);

// One posed frame of a world, width x height, as a windscreen's first frame takes it: built,
// settled in the gear and TURBO, rendered, read back and released. A null image when no
// context can be had or the world does not build (its reason then goes to stderr).
juce::Image worldFrame (brasslark::Drive& world, int width, int height, int gear, bool turbo);
} // namespace tonewell::devtools
