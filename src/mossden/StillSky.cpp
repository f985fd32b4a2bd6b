/*
 * Paints the current channel's picture from a cached composite sized in physical pixels. A new
 * channel or size rebuilds it, and hiding the component drops it.
 */
#include "mossden/StillSky.h"

#include "mossden/MossdenArtSet.h"

#include <cmath>

namespace tonewell::mossden
{
StillSky::StillSky()
{
    setOpaque (true);
    setInterceptsMouseClicks (false, false);
}

StillSky::~StillSky() = default;

void StillSky::paint (juce::Graphics& g)
{
    const juce::Colour night (0xff010104);
    if (channel != cachedChannel)
    {
        source = skyStill (channel);
        // Set even when no valid picture came back: paint then fills with night and does not ask
        // again until the channel changes or the component is hidden.
        cachedChannel = channel;
        scaled = {};
    }
    const float s = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int pw = (int) std::nearbyint ((float) getWidth() * s), ph = (int) std::nearbyint ((float) getHeight() * s);
    if (! source.isValid() || pw < 1 || ph < 1)
    {
        g.fillAll (night);
        return;
    }
    if (! scaled.isValid() || scaled.getWidth() != pw || scaled.getHeight() != ph)
    {
        // The night behind and the still over it in one opaque image: each repaint is a copy.
        scaled = juce::Image (juce::Image::RGB, pw, ph, false, juce::SoftwareImageType());
        juce::Graphics composed (scaled);
        composed.fillAll (night);
        composed.drawImageAt (source.rescaled (pw, ph, juce::Graphics::mediumResamplingQuality), 0, 0);
    }
    juce::Graphics::ScopedSaveState saved (g);
    if (const auto mine = leaveOut ? leaveOut (g) : juce::Rectangle<int>(); ! mine.isEmpty())
        g.excludeClipRegion (mine);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    // Undoes the scale factor: 400 units at 1.5 make a 600-pixel image, drawn at 1 / 1.5.
    g.drawImageTransformed (scaled, juce::AffineTransform::scale (1.0f / s));
}

void StillSky::visibilityChanged()
{
    if (isVisible())
        return;
    source = {};
    scaled = {};
    // Makes the next paint load the picture again even if the channel is unchanged.
    cachedChannel = -1;
}
} // namespace tonewell::mossden
