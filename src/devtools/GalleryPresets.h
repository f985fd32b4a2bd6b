#pragma once

#include "devtools/Gallery.h"

namespace tonewell::devtools
{
// The rig's preset menu (empty and with presets) and the demo strip (without loops, with a
// stand-in loop list, playing, its loop menu, and in place under the rig editor's footer).
void presetAndDemoStates (std::vector<Shot>& shots);
} // namespace tonewell::devtools
