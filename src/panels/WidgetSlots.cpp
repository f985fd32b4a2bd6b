/*
 * Two plain widgets that show state set by their owner and report clicks through callbacks.
 * Neither changes its own state on a click: the owner answers a request by calling moveTo or by
 * setting the public fields.
 */
#include "WidgetSlots.h"

#include "editor/UiText.h"

namespace tonewell
{
namespace
{
const juce::Colour accent (0xff9778ff), dim (0xffa6a2bd), bright (0xffece9f6), fill (0xff15151f);
}

// At least one detent, since the row height divides by the count and the clamps need an upper
// bound of 0 or more.
ChannelLeverSlot::ChannelLeverSlot (int detentCount) : count (juce::jmax (1, detentCount)) {}

void ChannelLeverSlot::moveTo (int detent)
{
    shown = juce::jlimit (0, count - 1, detent);
    repaint();
}

void ChannelLeverSlot::paint (juce::Graphics& g)
{
    const auto font = ui::font (11.0f);
    const float rowH = (float) getHeight() / (float) count;
    // The fill follows the lever's position and the text follows the selected channel, so the two
    // can mark different rows.
    for (int i = 0; i < count; ++i)
    {
        const juce::Rectangle<float> row (0.0f, rowH * (float) i, (float) getWidth(), rowH);
        g.setColour (i == shown ? accent.withAlpha (0.24f) : fill);
        g.fillRoundedRectangle (row.reduced (1.0f), 3.0f);
        g.setColour (i == selected ? bright : dim);
        ui::drawText (g, names[i], font, juce::Justification::centred, row, 0.06f);
    }
}

void ChannelLeverSlot::mouseUp (const juce::MouseEvent& e)
{
    // With 5 detents over 100 px, y = 50 gives 2.5, so detent 2. A drag released above or below
    // the widget is clamped to the end row.
    const int detent = juce::jlimit (0, count - 1, (int) ((float) e.y * (float) count / (float) juce::jmax (1, getHeight())));
    if (onChannelRequest)
        onChannelRequest (detent);
}

LatchKeySlot::LatchKeySlot (juce::String text) : label (std::move (text)) {}

juce::Rectangle<int> LatchKeySlot::latchArea() const
{
    // Trims a copy of the bounds: a 100 px key with latchWidth 22 yields the strip from 70 to 100.
    // Painting and clicks share it, so the drawn divider matches the click boundary.
    return getLocalBounds().removeFromRight (latchWidth + 8);
}

void LatchKeySlot::paint (juce::Graphics& g)
{
    auto area = getLocalBounds().toFloat().reduced (0.5f);
    g.setColour (latched ? juce::Colour (0xffff8a3d) : fill);
    g.fillRoundedRectangle (area, 4.0f);
    g.setColour (accent.withAlpha (0.5f));
    g.drawRoundedRectangle (area, 4.0f, 1.0f);
    const auto font = ui::font (13.0f);
    auto latch = latchArea().toFloat();
    g.drawVerticalLine ((int) latch.getX(), area.getY() + 3.0f, area.getBottom() - 3.0f);
    g.setColour (latched ? juce::Colour (0xff050509) : bright);
    ui::drawText (g, label, font, juce::Justification::centred, area.withRight (latch.getX()), 0.06f);
    ui::drawText (g, latchText, font, juce::Justification::centred, latch, 0.06f);
}

void LatchKeySlot::mouseUp (const juce::MouseEvent& e)
{
    // Tested first, so a popup click over the latch section opens the popup and never counts as a
    // latch click, even when onPopup is unset.
    if (e.mods.isPopupMenu())
    {
        if (onPopup)
            onPopup();
    }
    else if (latchArea().contains (e.getPosition()))
    {
        if (onLatchClick)
            onLatchClick();
    }
    else if (onClick)
        onClick();
}
} // namespace tonewell
