#include "console/ProductConsole.h"

#include "console/BackdropPicture.h"
#include "console/StandInFace.h"

namespace tonewell::face
{
ProductConsole::ProductConsole (ProcessorFace& processor, FaceArt art, const ConsolePlaces& places)
    : FaceArt (std::move (art)),
      Console (processor, std::make_unique<BackdropPicture> (background, BackdropPicture::bedsOf (*this, places)), places, StandInFace::lookOf (*this))
{
    // A long cabinet name narrows to the legend's box rather than losing its ends.
    cabinetLegend.squeeze = true;
}

ProductConsole::~ProductConsole() = default;
} // namespace tonewell::face
