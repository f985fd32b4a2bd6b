#pragma once

#include "cabinet/LookColours.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace cabir
{
// The one set of colours, font and text routines the cab builder draws with. It starts
// with the built-in defaults; an application that shows a cabinet panel replaces any
// field with its own so the drawing matches the rest of its interface. Message thread only.
struct Look
{
    using FontFn = std::function<juce::Font (float height)>;
    using DrawTextFn = std::function<void (juce::Graphics&, const juce::String& text, juce::Rectangle<float> area,
                                           const juce::Font&, float tracking, juce::Justification)>;
    using MeasureFn = std::function<float (const juce::String& text, const juce::Font&, float tracking)>;

    LookColours::Palette colours = LookColours::defaults();
    FontFn font = defaultFont;
    DrawTextFn drawText = defaultDrawText;
    MeasureFn measure = defaultMeasure;

    // Created with the defaults on first use; lives until the process ends.
    static Look& instance();

    // The plain style of the default typeface at a height in pixels.
    static juce::Font defaultFont (float height);

    // The text on one line, glyph by glyph with the tracking added between neighbours,
    // placed in the area by the left/right/centred and top/bottom/centred flags, in the
    // graphics context's current colour. White space takes its room but is not drawn.
    static void defaultDrawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area,
                                 const juce::Font& font, float tracking, juce::Justification justification);

    // The width defaultDrawText gives the text; 0 for no glyphs.
    static float defaultMeasure (const juce::String& text, const juce::Font& font, float tracking);
};
} // namespace cabir
