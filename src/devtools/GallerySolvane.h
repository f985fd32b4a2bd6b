#pragma once

#include "devtools/Gallery.h"

namespace tonewell::devtools
{
// The MorrowgateAmp cabin console on the art the art program draws: the console at design and
// half size on PARK, CLEAN and DIRTY, the cabin painted over the stand-in sky in each lighting
// and in a flash, the missing-data screen and each of its menus.
void solvaneStates (std::vector<Shot>& shots);
} // namespace tonewell::devtools
