#pragma once

#include "art/ArtSet.h"

// The amp products' own emblem marks ("mark.svg", shown by the about panel) as SVG text on a
// 100 x 100 view: a ring in the product's light, and the product's figure in a metal that
// runs from its light to its dark colour (`url(#metal)` in the figure's elements).
namespace tonewell::art
{
juce::String markSvg (juce::Colour ring, juce::Colour light, juce::Colour dark, const juce::String& figure);

// The art piece "mark.svg" holding that text.
ArtPiece markPiece (const juce::String& svg);
} // namespace tonewell::art
