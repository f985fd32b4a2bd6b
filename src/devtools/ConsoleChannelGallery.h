#pragma once

#include "devtools/Gallery.h"

namespace tonewell::devtools
{
// The channel layout of the consoles: MossdenAmp and BrassLarkAmp over a set of device packs
// written for the pictures (three, two, five and six knobs; a boost toggle with a three-way
// voice, a bright toggle, a numbered gain switch under one legend, no switches), one
// picture per channel.
void consoleChannelStates (std::vector<Shot>& shots);
} // namespace tonewell::devtools
