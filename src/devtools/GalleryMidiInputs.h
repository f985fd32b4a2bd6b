#pragma once

#include "devtools/Gallery.h"

namespace tonewell::devtools
{
// A standalone program's MIDI inputs panel on the console's sheet: no MIDI input found, and
// three inputs (one switched on, the pointer over another), with the product's commands.
void midiInputsStates (std::vector<Shot>& shots);
} // namespace tonewell::devtools
