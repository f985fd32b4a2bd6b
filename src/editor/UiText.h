#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Lettering of every painted control: one embedded typeface, fonts at pixel heights, and
// single-line text with letter tracking (extra space after each glyph but the last,
// proportional to the font height). Message thread only.
namespace tonewell::ui
{
// Decodes base64 font pieces into a typeface; null when the text does not decode or the
// bytes are not a font.
juce::Typeface::Ptr typefaceFromBase64 (const char* const* pieces, int count);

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
using MenuHook = std::function<void (const juce::PopupMenu&, const juce::PopupMenu::Options&, std::function<void (int)>)>;

// Shows a menu asynchronously; the callback gets the chosen id, 0 when dismissed. While a
// hook is installed (the gallery and tests), the hook receives the request instead.
void showMenuHooked (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options, std::function<void (int)> callback);

// Installs or (with an empty function) removes the process-wide menu hook.
void setMenuHook (MenuHook hook);
} // namespace tonewell
