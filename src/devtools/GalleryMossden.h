#pragma once

#include "devtools/Gallery.h"

namespace tonewell::devtools
{
// The Mossden cockpit on the art program's art: the console at each lever detent with no
// capture installed and over picture packs of 3, 2, 5 and 6 knobs, the HPF key at rest and
// held, the about panel with the product's mark, the turbo
// guard closed, open and on, the OpenGL sky's frame at a fixed time (where this display runs
// OpenGL), the CPU sky, each channel's still sky, and the window menu with OpenGL working
// and failed.
void mossdenStates (std::vector<Shot>& shots);
} // namespace tonewell::devtools
