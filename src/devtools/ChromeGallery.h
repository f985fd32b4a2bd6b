#pragma once

#include "devtools/Gallery.h"

namespace tonewell::devtools
{
// The top bar per product and width, its registers and widgets in their states, and the
// register menu.
void topBarStates (std::vector<Shot>& shots);
} // namespace tonewell::devtools
