#pragma once

#include "devtools/Gallery.h"

namespace tonewell::devtools
{
// Every picture of every amp product's face art, on a checkerboard that shows its
// transparent parts (full-stage pictures at half size).
void artStates (std::vector<Shot>& shots);
} // namespace tonewell::devtools
