#pragma once

#include "devtools/Gallery.h"

namespace tonewell::devtools
{
// An amp console's cabinets: the cabinet panel on its sheet over the face, built over a
// real amp's rig with factory folders and the user's own files (chosen; and a factory file
// chosen with the cabinet bypassed and no files of the user's), and the drawn-cabinet menu.
void consoleCabinetStates (std::vector<Shot>& shots);
} // namespace tonewell::devtools
