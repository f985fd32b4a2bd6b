#pragma once

#include "console/Console.h"
#include "console/FaceArt.h"

namespace tonewell::face
{
// A plain console: a product's background art as the picture and the places of its
// face-kit geometry, without the product editor's own controls. What an amp product with no
// editor of its own opens, and the bare console the gallery shows. The art is a base so
// that it is loaded before, and outlives, the console that points at it.
class ProductConsole : private FaceArt,
                       public Console
{
public:
    ProductConsole (ProcessorFace& processor, FaceArt art, const ConsolePlaces& places);
    ~ProductConsole() override;
};
} // namespace tonewell::face
