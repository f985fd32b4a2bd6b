#pragma once

#include "face/Ink.h"

#include <juce_graphics/juce_graphics.h>

// The faces' lettering. Message thread; the current colour is used unless a colour is given.
namespace tonewell::face
{
// One line centred in the box. weight <= 0: JUCE's single-line text in the smallest integer
// rectangle holding the box, cut when too long; weight > 0: the glyph outlines filled and
// stroked `weight` wide (never cut).
void drawTextLine (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Rectangle<float> box, float weight);

// Upper-case lettering in the face font at `height` with extra kerning `tracking`.
void drawLettering (juce::Graphics& g, const juce::String& text, juce::Colour colour, juce::Rectangle<float> box, float height,
                    float tracking, float weight);

// The width `drawLettering` lays the text out in at that height and tracking (the span its
// box centres), so a layout measures what is painted; 0 for an empty text.
float letteringWidth (const juce::String& text, float height, float tracking);

// Lettering with the ink's shadow copy one unit above and highlight copy one unit below.
void engrave (const Ink& ink, juce::Graphics& g, const juce::String& text, juce::Colour colour, juce::Rectangle<float> box,
              float height, float tracking);
} // namespace tonewell::face
