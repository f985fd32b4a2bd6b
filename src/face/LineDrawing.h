#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// Strokes of the faces: glowing hairlines, sampled curves, the cut-filter glyphs and the
// circular arrow of the history keys. Message thread.
namespace tonewell::face
{
// A 1.6-wide outline of the path with a glow of radius 6 in the colour, filled at 0.75 of
// the colour's alpha.
void drawHairline (juce::Graphics& g, const juce::Path& path, juce::Colour colour);

// A polyline of samples (0 bottom .. 1 top, clamped) across the box, first on the left
// edge, last on the right. Fewer than two samples draw nothing.
void drawCurve (juce::Graphics& g, const float* first, const float* last, juce::Colour colour, juce::Rectangle<float> box);

// The 48 response samples of the low-cut glyph (rising from the left) or the high-cut one.
std::array<float, 48> cutIconSamples (bool lowCut);

// The low-cut or high-cut glyph, 0.52 x 0.25 of the box's smaller side, centred.
void drawCutIcon (juce::Graphics& g, bool lowCut, juce::Colour colour, juce::Rectangle<float> box);

// The undo and redo glyph: an arc of `radius` about `centre` from -140 to +70 degrees
// (clockwise from twelve o'clock), 0.26 radius thick with round ends, and a head at its end
// 0.85 radius long and 1.054 radius across. Mirrored, it turns the other way (undo).
void drawCircleArrow (juce::Graphics& g, bool mirrored, juce::Colour colour, juce::Point<float> centre, float radius);
} // namespace tonewell::face
