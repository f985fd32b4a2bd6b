#pragma once

#include "console/Console.h"
#include "console/FaceArt.h"

namespace tonewell::face
{
// The console an amp product opens until its own editor lands: its background art as the
// picture, the places of its face-kit geometry. The art is a base so that it is loaded
// before, and outlives, the console that points at it.
class ProductConsole : private FaceArt,
                       public Console
{
public:
    ProductConsole (ProcessorFace& processor, FaceArt art, const ConsolePlaces& places);
    ~ProductConsole() override;
};
} // namespace tonewell::face
