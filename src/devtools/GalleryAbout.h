#pragma once

#include "devtools/Gallery.h"

namespace tonewell::devtools
{
// The version badge with and without a known update, and the about and update panel over
// the editor in its update states.
void aboutStates (std::vector<Shot>& shots);
} // namespace tonewell::devtools
