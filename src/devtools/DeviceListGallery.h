#pragma once

#include "devtools/Gallery.h"

#include <vector>

namespace tonewell::devtools
{
// The AMP tab's device list over a temporary user folder: empty, with packs of every kind,
// with a refusal on its status line, while files are dragged over it, and scrolling.
void deviceListStates (std::vector<Shot>& shots);
} // namespace tonewell::devtools
