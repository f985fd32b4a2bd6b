/*
 * Draws a one-word key and runs its callback on a release inside its bounds. The state sits in
 * public fields that paint() and letteringColour() read afresh on each repaint, so an owner that
 * changes lit, flash or word has to repaint the key for it to show. A flash lasts until the timer
 * ticks.
 */
#include "face/WordKey.h"

#include "face/FaceColours.h"
#include "face/WordDrawing.h"

#include <algorithm>
#include <utility>

namespace tonewell::face::panel
{
WordKey::WordKey (juce::String w) : word (std::move (w))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

WordKey::~WordKey()
{
    stopTimer();
}

void WordKey::mouseEnter (const juce::MouseEvent&)
{
    repaint();
}

void WordKey::mouseExit (const juce::MouseEvent&)
{
    repaint();
}

void WordKey::mouseUp (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;
    // JUCE sends the release to the component that was pressed, so letting go outside the key
    // cancels the click.
    if (e.position.x < 0.0f || e.position.y < 0.0f || e.position.x >= (float) getWidth() || e.position.y >= (float) getHeight())
        return;
    if (onClick)
        onClick();
}

void WordKey::enablementChanged()
{
    if (isEnabled())
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
    else if (auto* parent = getParentComponent())
        setMouseCursor (parent->getMouseCursor());
    else
        setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
}

void WordKey::timerCallback()
{
    // Stopping here makes the timer one-shot: one tick ends one flash.
    stopTimer();
    flash.clear();
    repaint();
}

juce::Colour WordKey::letteringColour() const
{
    const bool enabled = isEnabled();
    const bool hover = enabled && isMouseOver (false);
    // A flash or lit state wins over the disabled look.
    if (flash.isNotEmpty() || lit)
        return colours::orange;
    if (hover)
        return colours::white;
    if (enabled)
        return juce::Colour (0xd9c9b8f5);
    return juce::Colour (0x50c9b8f5);
}

void WordKey::paint (juce::Graphics& g)
{
    const auto body = getLocalBounds().toFloat().reduced (0.6f);
    const bool enabled = isEnabled();
    const bool hover = enabled && isMouseOver (false);
    if (hover)
    {
        g.setColour (juce::Colour (0x2e9778ff));
        g.fillRoundedRectangle (body, 5.0f);
    }
    // The border follows lit alone, so a flash leaves it violet.
    if (lit)
        g.setColour (colours::orange.withAlpha ((juce::uint8) (hover ? 255 : 217)));
    else
        g.setColour (colours::violet.withAlpha ((juce::uint8) (hover ? 0xe6 : ! enabled ? 0x38 : 0x8c)));
    g.drawRoundedRectangle (body, 5.0f, 1.2f);
    drawWord (g, flash.isNotEmpty() ? flash : word, 0, 0, getWidth(), getHeight(), letteringColour(), juce::Justification::centred,
              13.0f);
}
} // namespace tonewell::face::panel
