#pragma once

#include "devtools/Gallery.h"

namespace tonewell::devtools
{
// What each amp product shows when its art is not installed.
void faceStates (std::vector<Shot>& shots);
} // namespace tonewell::devtools
