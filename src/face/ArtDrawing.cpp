/*
 * Draws sprites through affine transforms computed from their opaque bounds. Both plate functions
 * derive the same scale, size over visible width, and turn about the same centre, so an outline
 * lands on its plate only when both get equal size, angle and squash. A change to one function's
 * geometry has to be made in the other too.
 */
#include "face/ArtDrawing.h"

#include "face/LineDrawing.h"
#include "face/OpaqueBounds.h"

#include <algorithm>

namespace tonewell::face
{
void drawArt (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> box)
{
    if (! image.isValid())
        return;
    const auto b = opaqueBounds (image);
    if (b.getWidth() <= 0.0f || b.getHeight() <= 0.0f)
        return;

    // The smaller ratio keeps the whole sprite inside the box: visible bounds of 100 x 50 in a 200
    // x 200 box give min(2, 4) = 2, so it is drawn 200 x 100 and starts 50 below the box's top.
    const float k = std::min (box.getWidth() / b.getWidth(), box.getHeight() / b.getHeight());
    const float fx = box.getX() + box.getWidth() / 2.0f - b.getWidth() * k / 2.0f;
    const float fy = box.getY() + box.getHeight() / 2.0f - b.getHeight() * k / 2.0f;
    g.setOpacity (1.0f);
    if (! g.isClipEmpty())
        g.drawImageTransformed (image, juce::AffineTransform::translation (-b.getX(), -b.getY()).scaled (k).translated (fx, fy));
    g.setOpacity (1.0f);
}

void drawPlate (juce::Graphics& g, const juce::Image& image, juce::Point<float> centre, float size, float angle, float squash)
{
    const auto b = image.isValid() ? opaqueBounds (image) : juce::Rectangle<float>();
    if (! image.isValid())
    {
        g.setColour (juce::Colour (0xff808080));
        g.fillRoundedRectangle (juce::Rectangle<float> (0.4f * size, size).withCentre (centre), 4.0f);
        return;
    }
    if (b.getWidth() <= 0.0f || b.getHeight() <= 0.0f)
        return;

    const float k = size / b.getWidth();
    // The order matters: the visible centre goes to the origin first so that scaling and turning
    // happen about it, and the squash comes before the rotation so that it shortens the plate
    // along its own height, not the screen's.
    const auto t = juce::AffineTransform::translation (-(b.getX() + b.getWidth() / 2.0f), -(b.getY() + b.getHeight() / 2.0f))
                       .scaled (k, k * squash)
                       .rotated (angle)
                       .translated (centre);
    g.setOpacity (1.0f);
    g.drawImageTransformed (image, t);
}

void drawPlateOutline (juce::Graphics& g, const juce::Image& image, juce::Colour colour, juce::Point<float> centre,
                       float size, float angle, float squash)
{
    if (colour.getAlpha() == 0 || ! image.isValid())
        return;
    const auto b = opaqueBounds (image);
    if (b.getWidth() <= 0.0f || b.getHeight() <= 0.0f)
        return;

    const float k = size / b.getWidth();
    const float W = b.getWidth() * k, H = squash * b.getHeight() * k;
    juce::Path outline;
    // Inset by 0.8 on each side, so a 40 wide plate gets a 38.4 wide outline; the max keeps tiny
    // plates from a negative size.
    outline.addRoundedRectangle (-W / 2.0f + 0.8f, -H / 2.0f + 0.8f, std::max (W - 1.6f, 0.0f), std::max (H - 1.6f, 0.0f),
                                 std::min (W, H) * 0.12f);
    outline.applyTransform (juce::AffineTransform::rotation (angle).translated (centre));
    drawHairline (g, outline, colour);
}
} // namespace tonewell::face
