/*
 * Paints a translucent panel of dB marks with a line at the current level, placing both through
 * the toY callback. The callbacks are asked again on every paint, so the timer's repaint is what
 * makes the line follow a moving value. The marks, callbacks and colour are public members for the
 * owner to fill in.
 */
#include "editor/DragRuler.h"

#include "constants/Palette.h"
#include "editor/UiText.h"

#include <algorithm>

namespace tonewell
{
DragRuler::DragRuler()
{
    // Mouse events pass to whatever lies beneath, so the ruler does not interrupt the drag it
    // accompanies.
    setInterceptsMouseClicks (false, false);
}

DragRuler::~DragRuler()
{
    stopTimer();
}

void DragRuler::visibilityChanged()
{
    if (isVisible())
        startTimerHz (30);
    else
        stopTimer();
}

void DragRuler::timerCallback()
{
    repaint();
}

juce::String DragRuler::labelFor (float db) const
{
    if (labelDecimals != 0)
        return juce::String (db, 1);
    // The cast cuts towards zero: 6.9 reads +6 and -0.5 reads 0, so only whole-dB marks are
    // labelled exactly.
    const int whole = static_cast<int> (db);
    return whole > 0 ? "+" + juce::String (whole) : juce::String (whole);
}

void DragRuler::paint (juce::Graphics& g)
{
    // Without a mapping no mark can be placed, so even the panel is left out.
    if (! toY)
        return;
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    g.setColour (theme::panel.withAlpha (static_cast<juce::uint8> (0xe0)));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 5.0f);
    g.setColour (theme::hair2);
    g.drawRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, 5.0f, 1.0f);

    const juce::Rectangle<float> scale (2.0f, 2.0f, std::max (w - 4.0f, 0.0f), std::max (h - 4.0f, 0.0f));
    const auto labelFont = ui::font (10.5f);
    for (const auto& mark : marks)
    {
        const float y = toY (scale, mark.db);
        const float length = mark.major ? 7.0f : 4.5f;
        g.setColour (juce::Colour (mark.major ? 0x73ffffffu : 0x47ffffffu));
        g.fillRect (juce::Rectangle<float> (marksLeft ? 2.0f : w - 2.0f - length, y - 1.0f, length, 2.0f));
        if (! mark.major)
            continue;
        g.setColour (juce::Colour (0x80ffffffu));
        if (marksLeft)
            ui::drawText (g, labelFor (mark.db), labelFont, juce::Justification::centredLeft, { 12.0f, y - 6.0f, w - 18.0f, 12.0f }, 0.04f);
        else
            ui::drawText (g, labelFor (mark.db), labelFont, juce::Justification::centredRight, { 4.0f, y - 6.0f, w - 18.0f, 12.0f }, 0.04f);
    }
    // Drawn last, so the level line lies over the marks.
    if (current)
    {
        g.setColour (currentColour);
        g.fillRect (juce::Rectangle<float> (2.0f, toY (scale, current()) - 1.0f, w - 4.0f, 2.0f));
    }
}
} // namespace tonewell
