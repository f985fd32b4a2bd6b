/*
 * Draws the amp in two passes: an offscreen image of the base, rebuilt at the start of a paint
 * when stale, then the live layer straight into the window. The stored scale and key record what
 * that image was built for; dropping the cache makes it null, which counts as stale. The export
 * renders the base separately and leaves the cache alone.
 */
#include "face/Picture.h"

#include <cmath>

namespace tonewell::face
{
Picture::Picture() = default;
Picture::~Picture() = default;

void Picture::paint (juce::Graphics& g)
{
    const float s = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int key = stateKey();
    if (cache.isNull() || std::abs (s - cacheScale) > 0.001f || key != cacheKey)
    {
        cacheScale = s;
        cacheKey = key;
        cache = juce::Image (juce::Image::ARGB, std::max (1, juce::roundToInt ((float) stageWidth * s)),
                             std::max (1, juce::roundToInt ((float) stageHeight * s)), true, juce::NativeImageType());
        juce::Graphics base (cache);
        base.addTransform (juce::AffineTransform::scale (s));
        base.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        // Set around paintBase alone, so paintOverBase already sees isPaintingBase as false.
        paintingBase = true;
        paintBase (base, s);
        paintingBase = false;
        paintOverBase (base, s);
    }

    if (! g.isClipEmpty())
    {
        // Uses the image's real size, since rounding to whole pixels can move it off the exact
        // scale: at 1.25 the height 1176.25 becomes 1176, so the factor is 941 / 1176, not 0.8.
        const auto t = cache.getWidth() > 0 && cache.getHeight() > 0
                           ? juce::AffineTransform::scale ((float) stageWidth / (float) cache.getWidth(),
                                                           (float) stageHeight / (float) cache.getHeight())
                           : juce::AffineTransform();
        g.drawImageTransformed (cache, t);
    }
    paintLive (g);
}

juce::Image stageImage (Picture& picture)
{
    juce::Image image (juce::Image::ARGB, 2 * Picture::stageWidth, 2 * Picture::stageHeight, true, juce::NativeImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (2.0f));
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    picture.paintBase (g, 2.0f);
    return image;
}
} // namespace tonewell::face
