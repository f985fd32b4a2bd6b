#pragma once

#include "devtools/Gallery.h"

namespace tonewell::devtools
{
// The footer per product and width, the load breakdown and every page of the setup panel.
void footerAndSetupStates (std::vector<Shot>& shots);
} // namespace tonewell::devtools
