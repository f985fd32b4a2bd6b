#include "editor/ToggleSwitch.h"

#include "editor/BlockFrame.h"
#include "editor/UiText.h"

#include <algorithm>

namespace tonewell
{
namespace
{
const juce::Colour textColour (0xffa6a2bd);
constexpr float captionWidth = 34.0f;
} // namespace

ToggleSwitch::~ToggleSwitch() = default;

juce::Rectangle<float> ToggleSwitch::positionsArea() const
{
    auto area = getLocalBounds().toFloat();
    if (caption.isNotEmpty())
    {
        if (captionBeside)
            area.removeFromLeft (std::min (captionWidth, area.getWidth()));
        else
            area.removeFromTop (std::min (12.0f, area.getHeight()));
    }
    return area;
}

int ToggleSwitch::positionAt (juce::Point<float> p) const
{
    if (labels.isEmpty())
        return -1;
    const auto area = positionsArea();
    const float along = horizontal ? (p.x - area.getX()) / std::max (area.getWidth(), 1.0f) : (p.y - area.getY()) / std::max (area.getHeight(), 1.0f);
    return juce::jlimit (0, labels.size() - 1, static_cast<int> (along * static_cast<float> (labels.size())));
}

void ToggleSwitch::paint (juce::Graphics& g)
{
    const auto font = ui::font (11.0f);
    if (caption.isNotEmpty())
    {
        g.setColour (textColour);
        const auto box = captionBeside ? getLocalBounds().toFloat().removeFromLeft (captionWidth) : getLocalBounds().toFloat().removeFromTop (12.0f);
        ui::drawText (g, caption, font, captionBeside ? juce::Justification::centredLeft : juce::Justification::centred, box, 0.08f);
    }
    const auto area = positionsArea().reduced (1.0f);
    g.setColour (juce::Colour (0xff101016));
    g.fillRoundedRectangle (area, 4.0f);
    g.setColour (colour.withAlpha (0.45f));
    g.drawRoundedRectangle (area, 4.0f, 1.0f);
    const int n = labels.size();
    for (int i = 0; i < n; ++i)
    {
        const float share = 1.0f / static_cast<float> (std::max (n, 1));
        const auto cell = horizontal ? area.withWidth (area.getWidth() * share).withX (area.getX() + area.getWidth() * share * static_cast<float> (i))
                                     : area.withHeight (area.getHeight() * share).withY (area.getY() + area.getHeight() * share * static_cast<float> (i));
        if (i == index)
        {
            g.setColour (colour.withAlpha (0.35f));
            g.fillRoundedRectangle (cell.reduced (1.5f), 3.0f);
        }
        g.setColour (i == index ? juce::Colour (0xffece9f6) : textColour);
        ui::drawText (g, labels[i], font, juce::Justification::centred, cell, 0.04f);
    }
}

void ToggleSwitch::mouseDown (const juce::MouseEvent& e)
{
    if (isPopupClick (e))
    {
        if (onRightClick)
            onRightClick();
        return;
    }
    const int chosen = positionAt (e.position);
    if (chosen < 0)
        return;
    index = chosen;
    repaint();
    if (onChoose)
        onChoose (chosen);
}
} // namespace tonewell
