#pragma once

#include "devtools/Gallery.h"

namespace tonewell::devtools
{
// The amp faces' panels: the cabinet chooser (factory and the user's own, empty, bypassed),
// the monitor's five pictures of a fixed signal, the phaser menu and the Solvane face's
// widgets (readouts, gain-reduction columns, channel lever, cabinet screen).
void facePanelStates (std::vector<Shot>& shots);
} // namespace tonewell::devtools
