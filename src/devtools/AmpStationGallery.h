#pragma once

#include "devtools/Gallery.h"

namespace tonewell::devtools
{
// The AMP station's own controls: the SMOOTH tag, the loudness tag in full and shortened to
// RAW, a bass device with its BLEND rail and switches in the EQ row, and the EQ row above
// the picture.
void ampStationControlStates (std::vector<Shot>& shots);
} // namespace tonewell::devtools
