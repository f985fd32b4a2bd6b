/*
 * Paints a stage component into an image and layers such images on a clear canvas of the face's
 * size.
 */
#include "exports/PosterPicture.h"

namespace tonewell::face
{
juce::Image PosterPicture::photograph (juce::Component& stage)
{
    return stage.createComponentSnapshot (stage.getLocalBounds(), true, 2.0f);
}

juce::Image PosterPicture::compose (const juce::Image& face, const juce::Image& world, juce::Rectangle<float> window)
{
    // The size is held to at least 1 x 1, so that an invalid face, whose width is 0, still gives
    // an image to draw on.
    juce::Image out (juce::Image::ARGB, std::max (1, face.getWidth()), std::max (1, face.getHeight()), true);
    juce::Graphics g (out);
    if (world.isValid() && window.getWidth() > 0.0f && window.getHeight() > 0.0f)
    {
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        // The window is in stage units and the canvas has two pixels for each: a world 1600 wide
        // in a window 400 wide at x 100 is scaled by 0.5 and covers 200 to 1000.
        g.drawImageTransformed (world, juce::AffineTransform::scale (2.0f * window.getWidth() / (float) world.getWidth(),
                                                                     2.0f * window.getHeight() / (float) world.getHeight())
                                           .translated (2.0f * window.getX(), 2.0f * window.getY()));
    }
    // Drawn last, so the world shows only through the face's transparent parts.
    if (face.isValid())
        g.drawImageAt (face, 0, 0);
    return out;
}

juce::Image PosterPicture::hole (const juce::Image& face)
{
    juce::Image out (juce::Image::ARGB, std::max (1, face.getWidth()), std::max (1, face.getHeight()), true);
    if (face.isValid())
    {
        juce::Graphics g (out);
        g.drawImageAt (face, 0, 0);
    }
    return out;
}
} // namespace tonewell::face
