#pragma once

#include "devtools/Gallery.h"

namespace tonewell::devtools
{
// The device block's levers, switches, tags and BOOST key in their states.
void deviceWidgetStates (std::vector<Shot>& shots);
} // namespace tonewell::devtools
