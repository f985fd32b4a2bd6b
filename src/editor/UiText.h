#pragma once

#include "appkit/MenuHook.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <functional>

// Lettering of every painted control: one embedded typeface, fonts at pixel heights, and
// single-line text with letter tracking (extra space after each glyph but the last,
// proportional to the font height). Message thread only.
namespace tonewell::ui
{
// Inflates a gzip-compressed font file of `size` bytes into a typeface; null when the bytes
// do not inflate to exactly that length or are not a font.
juce::Typeface::Ptr typefaceFromPacked (const unsigned char* packed, std::size_t packedSize, std::size_t size);

// Builds the shared typeface from the embedded font (run once, by `typeface`).
void makeTypeface();

// The process-wide interface typeface; null when the embedded font could not be read.
juce::Typeface::Ptr typeface();

// The typeface at a pixel height; without a typeface, the default face in bold.
juce::Font font (juce::Typeface::Ptr face, float height);
// The shared typeface at a pixel height.
juce::Font font (float height);

// Width of one tracked line: glyph span plus (glyphs - 1) x tracking x font height.
float textWidth (const juce::String& text, const juce::Font& font, float tracking);

// Draws one tracked line in the current colour, placed by the justification (top beats
// bottom, centred beats right). No clipping, wrapping or ellipsis.
void drawText (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Justification justification,
               juce::Rectangle<float> area, float tracking);
} // namespace tonewell::ui

namespace tonewell
{
// Every menu of the interface is shown through the application kit's hook.
using vardo::appkit::MenuHook;
using vardo::appkit::setMenuHook;
using vardo::appkit::showMenuHooked;
} // namespace tonewell
