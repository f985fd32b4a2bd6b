#pragma once

#include "devtools/Gallery.h"

namespace tonewell::devtools
{
// The Solvane world drawn by OpenGL at the design size from a fixed start, on the build's
// art drawn in memory: CLEAN (storm) and DIRTY (calm), CLEAN with a lightning strike, each
// without and with the cabin, and DIRTY flown on until a craft is near ahead. Needs an X
// display (xvfb-run); without one it adds nothing. The software renderer takes a while for
// each picture, so each is drawn on its own: pose 0 to solvaneWorldPoses - 1.
constexpr int solvaneWorldPoses = 7;
void solvaneWorldStates (int pose, std::vector<Shot>& shots);
} // namespace tonewell::devtools
