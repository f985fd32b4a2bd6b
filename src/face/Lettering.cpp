/*
 * Builds the lettering in layers: engrave calls drawLettering for each copy, which upper-cases the
 * text, sets the colour and hands one line to drawTextLine. letteringWidth repeats the same
 * upper-casing, font and kerning, so a change to one must be made to the other or layouts stop
 * matching the paint.
 */
#include "face/Lettering.h"

#include "face/FaceFont.h"

#include <algorithm>
#include <cmath>

namespace tonewell::face
{
void drawTextLine (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Rectangle<float> box, float weight)
{
    if (weight <= 0.0f)
    {
        g.setFont (font);
        g.drawText (text, box.getSmallestIntegerContainer(), juce::Justification::centred, false);
        return;
    }

    juce::GlyphArrangement glyphs;
    // The line is first laid out at the origin and then moved as a whole into the box.
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), box.getX(), box.getY(), box.getWidth(), box.getHeight(),
                          juce::Justification::centred);
    juce::Path outline;
    glyphs.createPath (outline);
    g.fillPath (outline);
    // The stroke is centred on the outline, so a weight of 1 thickens each edge by 0.5.
    g.strokePath (outline, juce::PathStrokeType (weight, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void drawLettering (juce::Graphics& g, const juce::String& text, juce::Colour colour, juce::Rectangle<float> box, float height,
                    float tracking, float weight)
{
    g.setColour (colour);
    drawTextLine (g, text.toUpperCase(), font (height).withExtraKerningFactor (tracking), box, weight);
}

float letteringWidth (const juce::String& text, float height, float tracking)
{
    return textWidth (font (height).withExtraKerningFactor (tracking), text.toUpperCase());
}

void engrave (const Ink& ink, juce::Graphics& g, const juce::String& text, juce::Colour colour, juce::Rectangle<float> box,
              float height, float tracking)
{
    // Scales a copy's alpha by the text's: 100 under text at 51 gives 20, so fading the text fades
    // its copies too.
    const auto copyOf = [&colour] (juce::Colour c) {
        const long a = std::min (255L, std::lround ((float) c.getAlpha() * (float) colour.getAlpha() / 255.0f));
        return c.withAlpha ((juce::uint8) a);
    };
    if (ink.shadow.getAlpha() != 0)
        drawLettering (g, text, copyOf (ink.shadow), box.translated (0.0f, -1.0f), height, tracking, ink.weight);
    if (ink.highlight.getAlpha() != 0)
        drawLettering (g, text, copyOf (ink.highlight), box.translated (0.0f, 1.0f), height, tracking, ink.weight);
    // Drawn last so that the text covers the middle of both copies.
    drawLettering (g, text, colour, box, height, tracking, ink.weight);
}
} // namespace tonewell::face
