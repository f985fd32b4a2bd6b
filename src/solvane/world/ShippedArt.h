#pragma once

#include "solvane/world/SolvaneView.h"

#include <string>

namespace tonewell::solvane
{
// The world's art as shipped: the cabin pictures (WebP, in clean, dirty and flash light) from
// the product's art folder (SOLVANE_ART_DIR first, file by file), the craft files from the
// "craft" folder (SOLVANE_ART_DIR's when it has one). Only plain files within the sizes of
// their kind of art are read. The functions hold no state and may be called from any
// thread; failures give false or empties.
SolvaneView::Options shippedArt();

// The file of a cabin picture: "dashboard.webp" for the clean dashboard, else
// name_clean / _dirty / _flash.webp by the light (limited to 0..2).
std::string cabinPictureFile (const std::string& name, int light);

// Decodes a WebP file's bytes into the picture; false (0 x 0, memory kept) when they are not
// a still WebP of at most face::largestArtPixels or its memory cannot be mapped.
bool decodeCabinPicture (const std::uint8_t* data, std::size_t size, CabinPicture& out);
} // namespace tonewell::solvane
