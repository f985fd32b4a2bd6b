/*
 * Wraps a themed button spanning the cell's width, with 4 px free above and below, and forwards
 * its clicks to onOpen when set.
 */
#include "editor/PresetCell.h"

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

void PresetCell::resized()
{
    item.setBounds (0, 4, getWidth(), getHeight() - 8);
}

} // namespace vardo::appkit::chrome
