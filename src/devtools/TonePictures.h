#pragma once

#include "devtools/Gallery.h"

#include <vector>

namespace tonewell::devtools
{
// The AMP station's TONE picture, fed by a rig playing a strummed chord through a shaped
// amp EQ: the analyser at the normal size (narrow and wide), the fine analysis of the
// enlarged picture, the quick spectrum with spectra switched off, and no signal yet.
void tonePictureStates (std::vector<Shot>& shots);
} // namespace tonewell::devtools
