#pragma once

#include "devtools/Gallery.h"

namespace tonewell::devtools
{
// The tuner strip in its modes, its menu, the learn overlay and the gate and limiter menus.
void tunerAndLearnStates (std::vector<Shot>& shots);
} // namespace tonewell::devtools
