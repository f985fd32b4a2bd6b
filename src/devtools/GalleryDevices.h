#pragma once

#include "devtools/Gallery.h"

namespace tonewell::devtools
{
// The DEVICE and PHOTO pictures: side by side, stacked, photo alone, no photo, a broken photo.
void deviceSheetStates (std::vector<Shot>& shots);
// The devices and trademarks overlay with test packs and with none.
void devicesPanelStates (std::vector<Shot>& shots);
} // namespace tonewell::devtools
