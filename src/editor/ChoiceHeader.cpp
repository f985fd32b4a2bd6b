#include "editor/ChoiceHeader.h"

namespace tonewell::standaloneInputs
{
ChoiceHeader::ChoiceHeader (const Picker& p) : juce::PopupMenu::CustomComponent (false), picker (p)
{
    setInterceptsMouseClicks (false, false);
}

juce::String ChoiceHeader::text() const
{
    return "IN  " + formatChoice (picker.router.choice());
}

void ChoiceHeader::getIdealSize (int& w, int& h)
{
    // The list under it sets the menu's width; the header needs only its own text's.
    getLookAndFeel().getIdealPopupMenuItemSize (text(), false, -1, w, h);
}

void ChoiceHeader::paint (juce::Graphics& g)
{
    getLookAndFeel().drawPopupMenuSectionHeader (g, getLocalBounds(), text());
}
} // namespace tonewell::standaloneInputs
