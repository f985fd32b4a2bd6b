#pragma once

#include "devtools/Gallery.h"

namespace tonewell::devtools
{
// The amp console's menus in plug-in and standalone form (tuner, input, output, settings,
// gate, boost, delay with and without the host's tempo, reverb), and its sheet holding the
// DSP load breakdown and the MIDI command list.
void consoleMenuStates (std::vector<Shot>& shots);
} // namespace tonewell::devtools
