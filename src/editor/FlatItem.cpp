#include "editor/FlatItem.h"

#include "editor/UiText.h"

namespace vardo::appkit::chrome
{
FlatItem::FlatItem()
{
    // The rig editor keeps the keyboard: its keys switch registers and blocks.
    setWantsKeyboardFocus (false);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

juce::Font FlatItem::font() const
{
    if (theme.typeface != nullptr)
        return juce::Font (theme.typeface).withHeight (textHeight);
    return juce::Font (textHeight);
}

void FlatItem::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto colour = highlighted ? theme.text : theme.dimText;
    g.setColour (colour.withAlpha (static_cast<juce::uint8> (isEnabled() ? 0xff : 0x66)));
    const auto text = getButtonText();
    if (text.isEmpty())
        return;
    if (theme.tracking <= 0.0f)
    {
        g.setFont (font());
        g.drawText (text, getLocalBounds(), juce::Justification::centred, false);
        return;
    }
    // Tracked: centred as a whole, baseline on the middle of the ascent and descent.
    tonewell::ui::drawText (g, text, font(), juce::Justification::centred, getLocalBounds().toFloat(), theme.tracking);
}
} // namespace vardo::appkit::chrome
