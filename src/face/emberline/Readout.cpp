/*
 * Draws a single line of text with an optional shadow, and fits it to the component by scaling.
 * Readout::paint() sets up the squeeze and shadow colour, then leaves the drawing to
 * drawReadoutText().
 */
#include "face/emberline/Readout.h"

#include "face/FaceFont.h"
#include "face/Lettering.h"

#include <algorithm>
#include <cmath>

namespace tonewell::emberline
{
void drawReadoutText (juce::Graphics& g, const face::Ink& ink, const juce::String& text, juce::Colour colour, juce::Point<float> position,
                      juce::Point<float> size, float fontHeight)
{
    const auto font = face::font (fontHeight).withExtraKerningFactor (0.04f);
    const juce::Rectangle<float> box (position.x, position.y, size.x, size.y);
    if (ink.shadow.getAlpha() > 0)
    {
        // Fades the shadow along with the text: alphas of 128 and 128 give about 64.
        const long alpha = std::lround ((double) ink.shadow.getAlpha() * colour.getAlpha() / 255.0);
        g.setColour (ink.shadow.withAlpha ((juce::uint8) std::min (alpha, 255L)));
        face::drawTextLine (g, text, font, box.translated (0.0f, 1.0f), ink.weight);
    }
    g.setColour (colour);
    face::drawTextLine (g, text, font, box, ink.weight);
}

Readout::Readout() = default;

Readout::~Readout() = default;

void Readout::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const auto font = face::font (fontHeight).withExtraKerningFactor (0.04f);
    const float t = face::textWidth (font, text) + 4.0f;
    juce::Graphics::ScopedSaveState save (g);
    // Scales about the left edge or the middle, to match the alignment.
    if (t > w && t > 0.0f)
        g.addTransform (juce::AffineTransform::scale (w / t, 1.0f, leftAligned ? 0.0f : w / 2.0f, 0.0f));
    auto lettering = ink;
    if (shadowOverride.getAlpha() > 0)
        lettering.shadow = shadowOverride;
    if (leftAligned)
        drawReadoutText (g, lettering, text, colour, { 0.0f, 0.0f }, { std::max (t, 0.0f), h }, fontHeight);
    else
        drawReadoutText (g, lettering, text, colour, { (w - std::max (w, t)) / 2.0f, 0.0f }, { std::max (w, t), h }, fontHeight);
}
} // namespace tonewell::emberline
