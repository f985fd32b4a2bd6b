/*
 * Redraws into an image of whole physical pixels when anything it was drawn for has changed, then
 * copies that image into the target on every call.
 */
#include "mossden/KeptImage.h"

namespace tonewell::mossden
{
void KeptImage::paint (juce::Graphics& g, int width, int height, int key, const std::function<void (juce::Graphics&)>& draw)
{
    const float s = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int pw = juce::roundToInt ((float) width * s), ph = juce::roundToInt ((float) height * s);
    if (pw < 1 || ph < 1)
        return;
    if (! (image.isValid() && keptKey == key && keptScale == s && keptWidth == width && keptHeight == height))
    {
        ++renders;
        image = juce::Image (juce::Image::ARGB, pw, ph, true, juce::SoftwareImageType());
        juce::Graphics drawn (image);
        // Rounding makes the true ratio differ from s: 101 units at 1.25 become 126 pixels, a
        // scale of 1.2475. The copy below applies the exact inverse, so the drawing fills its
        // width and height.
        drawn.addTransform (juce::AffineTransform::scale ((float) pw / (float) width, (float) ph / (float) height));
        draw (drawn);
        keptKey = key;
        keptScale = s;
        keptWidth = width;
        keptHeight = height;
    }
    juce::Graphics::ScopedSaveState saved (g);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (image, juce::AffineTransform::scale ((float) width / (float) pw, (float) height / (float) ph));
}
} // namespace tonewell::mossden
