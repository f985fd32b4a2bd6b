#pragma once

#include <juce_graphics/juce_graphics.h>

// The faces' typeface: the font embedded for the amp faces when the build had it, else the
// rig's own interface font. Built once per process and kept until exit. Message thread.
namespace tonewell::face
{
// The typeface every face letters with (never null while the rig's font is readable).
juce::Typeface::Ptr typeface();

// True when the faces' own font was embedded and read; false means the rig's font stands in.
bool hasOwnTypeface();

// The face typeface at a pixel height.
juce::Font font (float height);

// Width of the text laid out as one line in the font (a glyph arrangement, no width limit);
// 0 for an empty text.
float textWidth (const juce::Font& font, const juce::String& text);
} // namespace tonewell::face
