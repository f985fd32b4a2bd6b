#pragma once

#include <juce_graphics/juce_graphics.h>

// Skies for the windows of the faces and for the still pictures: a day landscape band
// (sky, sun, ranges of hills, a plain) and a night sky (stars and a nebula). Seeded.
namespace tonewell::art
{
void drawSkyBand (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour top, juce::Colour horizon, juce::Colour ground,
                  juce::uint32 seed);

void drawNightSky (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour top, juce::Colour bottom, juce::Colour nebula,
                   juce::uint32 seed);
} // namespace tonewell::art
