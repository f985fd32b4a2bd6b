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
    g.fillAll (juce::Colour (0xff010104));
    if (channel != cachedChannel)
    {
        source = skyStill (channel);
        cachedChannel = channel;
        scaled = {};
    }
    if (! source.isValid())
        return;
    const float s = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int pw = (int) std::nearbyint ((float) getWidth() * s), ph = (int) std::nearbyint ((float) getHeight() * s);
    if (pw < 1 || ph < 1)
        return;
    if (! scaled.isValid() || scaled.getWidth() != pw || scaled.getHeight() != ph)
        scaled = source.rescaled (pw, ph, juce::Graphics::mediumResamplingQuality);
    juce::Graphics::ScopedSaveState saved (g);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (scaled, juce::AffineTransform::scale (1.0f / s));
}

void StillSky::visibilityChanged()
{
    if (isVisible())
        return;
    source = {};
    scaled = {};
    cachedChannel = -1;
}
} // namespace tonewell::mossden
