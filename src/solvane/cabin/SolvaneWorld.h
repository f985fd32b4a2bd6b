#pragma once

#include "worlds/Drive.h"

namespace tonewell::solvane
{
// The world behind the cabin glass: a new world on each call (the Solvane world on its
// shipped art, drawn on the GPU, when the build has it), or none (the cabin then paints
// itself over the stand-in sky). Message thread.
brasslark::WorldFactory& worldFactory();
} // namespace tonewell::solvane
