#pragma once

#include "devtools/Gallery.h"

namespace tonewell::devtools
{
// The amp console's preset menu (no preset, a list with the current one ticked, changed),
// a register key's menu and the DRIVE menu in both turn choices, on a Mossden amp.
void consolePresetStates (std::vector<Shot>& shots);
} // namespace tonewell::devtools
