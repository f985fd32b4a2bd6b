/*
 * A push button that can also be dragged onto its siblings. The press goes to the base button as
 * usual; a move past the threshold turns it into a drag, and the dragging flag then makes mouseUp
 * swallow the click. The dragged text carries the source's index, which the target parses back to
 * decide whether it takes the drop and to report the pair through onDrop. No slot is copied here:
 * that is left to the owner's callback.
 */
#include "panels/RegisterButton.h"

namespace vardo::appkit::chrome
{
namespace
{
constexpr int dragThreshold = 6; // px; a longer move is a drag, not a click
constexpr float cornerRadius = 4.0f;

juce::Colour withAlpha (juce::Colour c, int alpha)
{
    return c.withAlpha (static_cast<juce::uint8> (alpha));
}
} // namespace

juce::String RegisterButton::dragDescription (int i)
{
    return juce::String (dragPrefix) + juce::String (i);
}

int RegisterButton::sourceOf (const juce::var& description)
{
    const auto text = description.toString();
    if (! text.startsWith (dragPrefix))
        return -1;
    const auto number = text.substring (static_cast<int> (std::char_traits<char>::length (dragPrefix)));
    // The digits are checked because getIntValue gives 0 for text without a number, and 0 is a
    // valid register. So a suffix of "2" gives 2, while an empty one, "-1" and "2x" all give -1.
    if (number.isEmpty() || ! number.containsOnly ("0123456789"))
        return -1;
    return number.getIntValue();
}

RegisterButton::RegisterButton() : juce::TextButton (juce::String())
{
    setWantsKeyboardFocus (false); // the editor keeps the keys (A to D select too)
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void RegisterButton::mouseDown (const juce::MouseEvent& e)
{
    // A menu press is kept from the base button, which would otherwise look pressed and could
    // count it as a click.
    if (e.mods.isPopupMenu())
    {
        if (onMenu)
            onMenu();
        return;
    }
    juce::TextButton::mouseDown (e);
}

void RegisterButton::mouseDrag (const juce::MouseEvent& e)
{
    if (dragging)
        return;
    // A distance of exactly 6 px is still a click; 7 starts the drag.
    if (e.mods.isPopupMenu() || e.getDistanceFromDragStart() <= dragThreshold)
    {
        juce::TextButton::mouseDrag (e);
        return;
    }
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);
    // Without a container above it the button cannot be dragged and stays a plain button, however
    // far the mouse moves.
    if (container == nullptr)
    {
        juce::TextButton::mouseDrag (e);
        return;
    }
    dragging = true;
    // The base button saw the press, so its pressed look is taken back here.
    setState (juce::Button::buttonNormal);
    const juce::var description (dragDescription (index));
    if (startDrag)
        startDrag (*container, description);
    else
        container->startDragging (description, this, juce::ScaledImage(), false);
}

void RegisterButton::mouseUp (const juce::MouseEvent& e)
{
    if (dragging)
    {
        // The end of a drag: no click, so the slot stays unselected.
        dragging = false;
        setState (juce::Button::buttonNormal);
        return;
    }
    if (e.mods.isPopupMenu())
        return;
    juce::TextButton::mouseUp (e);
}

void RegisterButton::setEdited (bool isEdited)
{
    if (edited == isEdited)
        return;
    edited = isEdited;
    repaint();
}

void RegisterButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto bounds = getLocalBounds().toFloat();
    const float w = bounds.getWidth();
    const bool on = getToggleState();

    if (on)
    {
        g.setColour (withAlpha (theme.accent, down ? 0xb2 : 0xff));
        g.drawRoundedRectangle (bounds.reduced (1.5f), cornerRadius, 1.5f);
    }
    else if (highlighted || down)
    {
        g.setColour (withAlpha (theme.text, down ? 0x29 : 0x14));
        g.fillRoundedRectangle (bounds.reduced (1.0f), cornerRadius);
    }

    g.setColour (on ? theme.bright : (highlighted ? theme.text : theme.dimText));
    g.setFont (theme.typeface != nullptr ? juce::Font (theme.typeface).withHeight (labelHeight)
                                         : juce::Font (juce::Font::getDefaultSansSerifFontName(), labelHeight, juce::Font::bold));
    g.drawText (getButtonText(), getLocalBounds(), juce::Justification::centred, true);

    if (edited)
    {
        g.setColour (withAlpha (theme.warm, isEnabled() ? 0xf2 : 0x66));
        g.fillEllipse (w - 7.0f, 3.0f, 4.0f, 4.0f);
    }
    if (dropHover)
    {
        g.setColour (withAlpha (theme.warm, 0xe6));
        g.drawRoundedRectangle (bounds.reduced (1.0f), cornerRadius, 2.0f);
    }
}

bool RegisterButton::isInterestedInDragSource (const SourceDetails& details)
{
    const int from = sourceOf (details.description);
    // A register does not take itself, so a drag let go over its own source copies nothing.
    return from >= 0 && from != index;
}

void RegisterButton::itemDragEnter (const SourceDetails&)
{
    if (dropHover)
        return;
    dropHover = true;
    repaint();
}

void RegisterButton::itemDragExit (const SourceDetails&)
{
    dropHover = false;
    repaint();
}

void RegisterButton::itemDropped (const SourceDetails& details)
{
    // The ring is cleared here too, since a drop need not be followed by itemDragExit.
    dropHover = false;
    repaint();
    if (onDrop)
        onDrop (sourceOf (details.description), index);
}
} // namespace vardo::appkit::chrome
