#pragma once

#include "devtools/Gallery.h"

namespace tonewell::devtools
{
// The dashboard amps' pieces on their own art: the glass film over the display with the nav
// header, the gear lever in each gear and lit, the speed read-out, and the "1993" view of
// each look.
void dashboardStates (std::vector<Shot>& shots);
} // namespace tonewell::devtools
