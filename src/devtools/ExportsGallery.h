#pragma once

#include "devtools/Gallery.h"

namespace tonewell::devtools
{
// The exports' pictures made by their own functions: the faceplate's cabin at 1x (the parts
// a page draws hidden), a poster in the showcase state and the live shot's 16:9 frame; then
// an amp console's web-face poster in its live, still and hole variants.
void faceplateExportStates (std::vector<Shot>& shots);

// The amp web face's poster variants at 1x over fixed world pictures: a live frame and a
// still in the picture's window, and the face alone.
void webFacePosterStates (std::vector<Shot>& shots);
} // namespace tonewell::devtools
