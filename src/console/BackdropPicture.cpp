/*
 * Paints the stage in two steps. paintBase fills it with a dark colour and stretches the
 * background over that; paintOverBase draws the knob sockets and then the key frame. Where those
 * beds go is read from the layout at each paint, while their images and unscaled sizes come from
 * the Beds value built by bedsOf. Beds holds plain pointers to images inside the FaceArt, so that
 * art must outlive the picture.
 */
#include "console/BackdropPicture.h"

#include "console/ConsolePlaces.h"
#include "console/FaceArt.h"

namespace tonewell::face
{
namespace
{
bool present (const juce::Image* image)
{
    return image != nullptr && image->isValid();
}

void stretch (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area)
{
    g.drawImage (image, area, juce::RectanglePlacement::stretchToFit);
}
} // namespace

BackdropPicture::Beds BackdropPicture::bedsOf (const FaceArt& art, const ConsolePlaces& places)
{
    Beds beds;
    // The middle cell decides for the whole set: without it the returned Beds keeps null pointers
    // and zero sizes, and both bed painters return early.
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

BackdropPicture::BackdropPicture (juce::Image image) : background (std::move (image)) {}

BackdropPicture::BackdropPicture (juce::Image image, Beds b) : background (std::move (image)), beds (b) {}

BackdropPicture::~BackdropPicture() = default;

void BackdropPicture::paintBase (juce::Graphics& g, float)
{
    g.fillAll (juce::Colour (0xff101016));
    if (background.isValid())
        g.drawImage (background, juce::Rectangle<float> (0.0f, 0.0f, (float) stageWidth, (float) stageHeight),
                     juce::RectanglePlacement::stretchToFit);
}

void BackdropPicture::paintOverBase (juce::Graphics& g, float)
{
    paintSockets (g);
    paintKeyFrame (g);
}

void BackdropPicture::paintSockets (juce::Graphics& g) const
{
    if (! present (beds.socket) || beds.socketSize <= 0)
        return;
    // A socketSize of 80 at a knobScale of 0.5 gives a 40 unit square. It shares the knob box's
    // centre but not its size, so it may reach past the box.
    const float side = beds.socketSize * layout.knobScale;
    for (const auto& knob : layout.knobPlaces)
        stretch (g, *beds.socket, juce::Rectangle<float> (side, side).withCentre (knob.box.getCentre()));
}

// The ends at their own widths, the middle cells sharing what lies between, one per
// switch key; each piece overlaps the next by half a unit so no seam shows.
void BackdropPicture::paintKeyFrame (juce::Graphics& g) const
{
    const auto frame = layout.keyFrame;
    // Keys before firstControlKey get no cell: 7 places with firstControlKey 2 leave 5 cells. The
    // size is cast to int first, so too few keys give zero or less and stop here, before the
    // division below.
    const int cells = (int) layout.keyPlaces.size() - layout.firstControlKey;
    if (frame.isEmpty() || cells <= 0 || ! present (beds.keyFrame[1]))
        return;
    const float left = beds.frameLeft * layout.keyScale, right = beds.frameRight * layout.keyScale;
    // With a frame 500 wide and scaled ends of 40 and 60, 5 cells get 80 each.
    const float cell = (frame.getWidth() - left - right) / (float) cells;
    float x = frame.getX();
    if (present (beds.keyFrame[0]))
        stretch (g, *beds.keyFrame[0], { x, frame.getY(), left + 0.5f, frame.getHeight() });
    // Moves on even when the left end has no image, so the cells keep their places.
    x += left;
    for (int i = 0; i < cells; ++i, x += cell)
        stretch (g, *beds.keyFrame[1], { x, frame.getY(), cell + 0.5f, frame.getHeight() });
    if (present (beds.keyFrame[2]))
        stretch (g, *beds.keyFrame[2], { x, frame.getY(), right + 0.5f, frame.getHeight() });
}
} // namespace tonewell::face
