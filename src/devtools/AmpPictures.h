#pragma once

#include "devtools/Gallery.h"

#include <vector>

namespace tonewell::devtools
{
// The AMP station's device scope pictures after a plucked signal ran through the processor
// and a device that reshapes it, the picture menu, the expanded picture and the
// whole-screen view.
void ampPictureStates (std::vector<Shot>& shots);
} // namespace tonewell::devtools
