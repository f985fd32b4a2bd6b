#include "console/ProductConsole.h"

#include "console/BackdropPicture.h"
#include "console/StandInFace.h"

namespace tonewell::face
{
namespace
{
// Art with a key frame (the dashboards) leaves the tone sockets and the key frame out of its
// background: the picture draws them where the channel's layout puts its knobs and keys.
BackdropPicture::Beds bedsOf (const FaceArt& art, const ConsolePlaces& places)
{
    BackdropPicture::Beds beds;
    if (! art.keyFrame[1].isValid())
        return beds;
    beds.socket = &art.socket;
    beds.socketSize = places.knobRow.size;
    for (int i = 0; i < 3; ++i)
        beds.keyFrame[i] = &art.keyFrame[i];
    beds.frameLeft = places.keyFrameLeft;
    beds.frameRight = places.keyFrameRight;
    return beds;
}
} // namespace

ProductConsole::ProductConsole (AmpProcessor& processor, FaceArt art, const ConsolePlaces& places)
    : FaceArt (std::move (art)),
      Console (processor, std::make_unique<BackdropPicture> (background, bedsOf (*this, places)), places, StandInFace::lookOf (*this))
{
    // A long cabinet name narrows to the legend's box rather than losing its ends.
    cabinetLegend.squeeze = true;
}

ProductConsole::~ProductConsole() = default;
} // namespace tonewell::face
