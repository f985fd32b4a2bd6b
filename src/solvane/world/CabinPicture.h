#pragma once

#include "solvane/world/MappedBytes.h"

#include <functional>
#include <string>

namespace tonewell::solvane
{
// One decoded cabin picture: straight-alpha RGBA rows, top first, packed.
struct CabinPicture
{
    int width = 0;
    int height = 0;
    MappedBytes pixels;
};

// Loads one cabin layer picture for a light set (0 clean, 1 dirty, 2 flash) into out; false
// when it cannot. Called on the cabin art loader thread.
using PictureLoader = std::function<bool (const std::string& name, int light, CabinPicture& out)>;
} // namespace tonewell::solvane
