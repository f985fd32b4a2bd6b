#include "console/ProductConsole.h"

#include "console/BackdropPicture.h"
#include "console/StandInFace.h"

namespace tonewell::face
{
ProductConsole::ProductConsole (AmpProcessor& processor, FaceArt art, const ConsolePlaces& places)
    : FaceArt (std::move (art)),
      Console (processor, std::make_unique<BackdropPicture> (background), places, StandInFace::lookOf (*this))
{
}

ProductConsole::~ProductConsole() = default;
} // namespace tonewell::face
