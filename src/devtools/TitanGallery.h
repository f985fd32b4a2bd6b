#pragma once

#include "devtools/Gallery.h"

namespace tonewell::devtools
{
// CopperWren's titan world drawn on the GPU in its windscreen box at design size: the
// settled start of the drive (fixed seed, t = 0) in gear 1 and in the top gear with TURBO.
// Needs an X display with GLX (xvfb-run gives one); without it the shots say why.
void titanStates (std::vector<Shot>& shots);
} // namespace tonewell::devtools
