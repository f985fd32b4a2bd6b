/*
 * Paints the lit part of a level rail and the labelled grip on it, and reduces text typed for a
 * grip to its number. The lit part is made by filling the whole area under a clip that starts at
 * the level. Nothing is kept between calls, and y runs downward, so a smaller topY means a longer
 * lit part.
 */
#include "editor/MeterRail.h"

#include "constants/Palette.h"
#include "editor/UiText.h"

#include <cmath>

namespace tonewell::meterrail
{
void drawLevel (juce::Graphics& g, bool heat, juce::Rectangle<float> area, float topY)
{
    if (topY >= area.getBottom() - 1.0f)
        return;

    // Position 0.0 is the bottom of the area and 1.0 its top: in a 200 px rail the 0.80 stop sits
    // 160 px up. The two constructor colours are cleared because both branches set their own ends.
    juce::ColourGradient gradient (theme::heatFloor, 0.0f, area.getBottom(), theme::heatRed, 0.0f, area.getY(), false);
    gradient.clearColours();
    if (heat)
    {
        gradient.addColour (0.00, theme::heatFloor.withAlpha (static_cast<juce::uint8> (0x8c)));
        gradient.addColour (0.40, theme::violet.withAlpha (static_cast<juce::uint8> (0x99)));
        gradient.addColour (0.52, theme::heatGreen.withAlpha (static_cast<juce::uint8> (0xbf)));
        gradient.addColour (0.70, theme::heatGreen.withAlpha (static_cast<juce::uint8> (0xc7)));
        gradient.addColour (0.80, theme::heatYellow.withAlpha (static_cast<juce::uint8> (0xd9)));
        gradient.addColour (0.88, theme::orange);
        gradient.addColour (1.00, theme::heatRed);
    }
    else
    {
        gradient.addColour (0.00, theme::violet.withAlpha (static_cast<juce::uint8> (0x80)));
        gradient.addColour (0.58, theme::violet.withAlpha (static_cast<juce::uint8> (0x99)));
        gradient.addColour (1.00, theme::orange);
    }

    juce::Graphics::ScopedSaveState saved (g);
    // The extra pixel in width and height makes up for moving the corner to whole pixels.
    g.reduceClipRegion (static_cast<int> (std::floor (area.getX())), static_cast<int> (topY),
                        static_cast<int> (std::ceil (area.getWidth())) + 1,
                        static_cast<int> (std::ceil (area.getBottom() - topY)) + 1);
    g.setGradientFill (gradient);
    g.fillRoundedRectangle (area, 2.0f);
}

juce::Colour highlight (juce::Colour colour) noexcept
{
    // Shrinks the distance to 255 by a fifth: 0 becomes 51, 255 stays 255.
    auto lift = [] (juce::uint8 v) { return static_cast<juce::uint8> (255.0f - 0.8f * (255.0f - static_cast<float> (v))); };
    return juce::Colour (lift (colour.getRed()), lift (colour.getGreen()), lift (colour.getBlue()), colour.getAlpha());
}

void drawRail (juce::Graphics& g, const juce::String& text, juce::Colour colour, bool highlighted, float x, float width,
               float centreY, float fontHeight)
{
    if (! std::isfinite (centreY))
        return; // nowhere to place it
    const juce::Rectangle<float> box (x + 0.75f, centreY - 11.0f, width - 1.5f, 22.0f);
    // The wide dark stroke goes first, so it shows as an edge on both sides of the narrower
    // coloured one.
    g.setColour (juce::Colour (0x73000000u));
    g.drawRoundedRectangle (box, 2.5f, 3.0f);

    const auto c = highlighted ? highlight (colour) : colour;
    g.setColour (c);
    g.drawRoundedRectangle (box, 2.5f, 1.4f);
    g.fillRect (juce::Rectangle<float> (box.getX(), centreY - 0.75f, 4.0f, 1.5f));
    g.fillRect (juce::Rectangle<float> (box.getRight() - 4.0f, centreY - 0.75f, 4.0f, 1.5f));
    ui::drawText (g, text, ui::font (fontHeight), juce::Justification::centred, box, 0.02f);
}

juce::String typedNumber (const juce::String& text)
{
    // Without a colon the whole text is kept: "-6.5 dB" gives "-6.5", and "4:1" gives "4".
    const auto beforeColon = text.upToFirstOccurrenceOf (":", false, false);
    return beforeColon.retainCharacters ("0123456789.+-");
}
} // namespace tonewell::meterrail
