#pragma once

#include "devtools/Gallery.h"

namespace tonewell::devtools
{
// The Solvane world drawn by OpenGL at the design size from a fixed start, on the build's
// art drawn in memory: CLEAN (storm) and DIRTY (calm), CLEAN with a lightning strike, each
// without and with the cabin, and DIRTY flown on until a craft is near ahead. Needs an X
// display (xvfb-run); without one it adds nothing.
void solvaneWorldStates (std::vector<Shot>& shots);
} // namespace tonewell::devtools
