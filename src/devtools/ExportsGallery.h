#pragma once

#include "devtools/Gallery.h"

namespace tonewell::devtools
{
// The faceplate export's pictures made by its own functions: the cabin at 1x (the parts a
// page draws hidden), a poster in the showcase state, and the live shot's 16:9 frame.
void faceplateExportStates (std::vector<Shot>& shots);
} // namespace tonewell::devtools
