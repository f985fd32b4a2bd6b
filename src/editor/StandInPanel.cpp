/*
 * Draws a rounded, outlined panel with its label in capitals, centred over the whole frame or,
 * with labelAtTop, in a strip along its top.
 */
#include "editor/StandInPanel.h"

#include "constants/Palette.h"
#include "editor/UiText.h"

#include <algorithm>

namespace tonewell
{
StandInPanel::StandInPanel (juce::String text) : label (std::move (text))
{
    setInterceptsMouseClicks (false, false);
}

void StandInPanel::paint (juce::Graphics& g)
{
    // Half of the 1.5 px outline falls outside its path, so this inset keeps the stroke within the
    // bounds.
    const auto area = getLocalBounds().toFloat().reduced (0.75f);
    g.setColour (theme::panel);
    g.fillRoundedRectangle (area, 7.0f);
    g.setColour (theme::hair2);
    g.drawRoundedRectangle (area, 7.0f, 1.5f);
    g.setColour (theme::txFaint);
    const auto labelArea = labelAtTop ? area.withHeight (std::min (area.getHeight(), 34.0f)) : area;
    ui::drawText (g, label.toUpperCase(), ui::font (11.0f), juce::Justification::centred, labelArea, 0.15f);
}
} // namespace tonewell
