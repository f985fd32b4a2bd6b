#include "editor/PresetCell.h"

#include "editor/UiText.h"

namespace vardo::appkit::chrome
{
PresetCell::PresetCell (const ChromeTheme& t) : theme (t)
{
    item.theme = theme;
    item.onClick = [this] {
        if (onOpen)
            onOpen();
    };
    addAndMakeVisible (item);
}

void PresetCell::setName (const juce::String& newName)
{
    name = newName;
    item.setButtonText (newName);
    repaint();
}

void PresetCell::setModified (bool isModified)
{
    if (modified == isModified)
        return;
    modified = isModified;
    repaint();
}

juce::Rectangle<float> PresetCell::modifiedDotBounds() const
{
    if (! modified)
        return {};
    const float textWidth = tonewell::ui::textWidth (name, item.font(), theme.tracking);
    const auto itemArea = item.getBounds().toFloat();
    const float x = itemArea.getCentreX() + textWidth / 2.0f + 5.0f;
    return { x, itemArea.getCentreY() - 2.0f, 4.0f, 4.0f };
}

void PresetCell::resized()
{
    item.setBounds (0, 4, getWidth(), getHeight() - 8);
}

void PresetCell::paintOverChildren (juce::Graphics& g)
{
    const auto dot = modifiedDotBounds();
    if (dot.isEmpty() || dot.getRight() > static_cast<float> (getWidth()))
        return;
    g.setColour (theme.warm.withAlpha (static_cast<juce::uint8> (isEnabled() ? 0xf2 : 0x66)));
    g.fillEllipse (dot);
}
} // namespace vardo::appkit::chrome
