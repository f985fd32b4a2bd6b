/*
 * Draws one line of capitals in the face font, with the letter spacing added as a share of the
 * font height, so it grows with the text.
 */
#include "face/WordDrawing.h"

#include "face/FaceFont.h"

namespace tonewell::face
{
void drawWord (juce::Graphics& g, const juce::String& text, int x, int y, int width, int height, juce::Colour colour,
               juce::Justification justification, float fontHeight)
{
    g.setColour (colour);
    g.setFont (font (fontHeight).withExtraKerningFactor (0.08f));
    g.drawText (text.toUpperCase(), juce::Rectangle<float> ((float) x, (float) y, (float) width, (float) height), justification, true);
}
} // namespace tonewell::face
