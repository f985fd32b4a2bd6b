#pragma once

#include <juce_graphics/juce_graphics.h>

namespace tonewell::face
{
// A word in the face lettering: capitals, 0.08 extra kerning, ellipsis when too long.
void drawWord (juce::Graphics& g, const juce::String& text, int x, int y, int width, int height, juce::Colour colour,
               juce::Justification justification, float fontHeight);
} // namespace tonewell::face
