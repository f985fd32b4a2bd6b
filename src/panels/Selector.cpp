/*
 * Divides its width into a field and, with arrows on, two end boxes, and turns clicks there into a
 * new index. Arrow clicks and menu picks both end in choose(), which stores the index, repaints
 * and reports it. Code that assigns `selected` or `items` directly gets no callback and has to
 * repaint by itself. Painting and hit testing share the same area functions, so what is drawn and
 * what reacts stay in step.
 */
#include "panels/Selector.h"

#include "editor/OnFirstMenu.h"
#include "editor/UiText.h"

#include <algorithm>

namespace tonewell
{
namespace
{
const juce::Colour fieldFill (0xff0d0d14);
const juce::Colour restOutline (0x3d9778ff);
const juce::Colour chevron (0xffa6a2bd);
const juce::Colour itemText (0xffece9f6);
const juce::Colour emptyText (0xff6f6b86);
constexpr int arrowBox = 19;
constexpr int arrowSpan = 24;
} // namespace

Selector::Selector()
{
    // Hover is tracked by hand: mouseMove and mouseExit repaint when the state flips, not on every
    // mouse event.
    setRepaintsOnMouseActivity (false);
}

juce::Rectangle<int> Selector::fieldArea() const
{
    const int w = getWidth();
    if (! arrows)
        return { 0, 0, w, getHeight() };
    // At 200 wide the field runs from 24 to 176, which leaves 5 pixels beside each 19-pixel arrow
    // box that react to nothing. The limits keep the field's width from going negative in a narrow
    // component.
    const int x0 = std::min (w, arrowSpan);
    return { x0, 0, w - x0 - std::min (w - x0, arrowSpan), getHeight() };
}

juce::Rectangle<int> Selector::leftArrowArea() const
{
    return { 0, 0, std::min (getWidth(), arrowBox), getHeight() };
}

juce::Rectangle<int> Selector::rightArrowArea() const
{
    const int b = std::min (getWidth(), arrowBox);
    return { getWidth() - b, 0, b, getHeight() };
}

void Selector::mouseMove (const juce::MouseEvent& e)
{
    const bool inside = fieldArea().contains (e.getPosition());
    if (inside != hover)
    {
        hover = inside;
        repaint();
    }
}

void Selector::mouseExit (const juce::MouseEvent&)
{
    if (hover)
    {
        hover = false;
        repaint();
    }
}

void Selector::choose (int index)
{
    if (index == selected)
        return;
    // Stored before the callback runs, so a handler that reads `selected` sees the new index.
    selected = index;
    repaint();
    if (onChange)
        onChange (selected);
}

void Selector::mouseDown (const juce::MouseEvent& e)
{
    const auto at = e.getPosition();
    const int count = items.size();
    if (arrows && leftArrowArea().contains (at))
    {
        // Stops at the first item instead of wrapping. An index past the end lands on the last
        // item: 9 in a list of 5 gives 4.
        if (count > 0)
            choose (selected < 1 ? 0 : std::min (count, selected) - 1);
        return;
    }
    if (arrows && rightArrowArea().contains (at))
    {
        // With nothing chosen (-1) this lands on item 0; at the last item it stays there.
        if (count > 0)
            choose (selected < -1 ? 0 : std::min (count - 1, selected + 1));
        return;
    }
    if (! fieldArea().contains (at) || count < 1)
        return;

    juce::PopupMenu menu;
    // Menu ids start at 1 because JUCE reports 0 for a menu closed without a pick.
    for (int i = 0; i < count; ++i)
        menu.addItem (i + 1, items[i], true, i == selected);
    juce::Component::SafePointer<Selector> self (this);
    onfirst::show (menu, this, juce::PopupMenu::Options().withTargetComponent (this), [self] (int r) {
        if (self == nullptr || r < 1)
            return;
        // The list may have become shorter while the menu was open, so the pick is limited to its
        // present size.
        self->choose (std::min (self->items.size(), r) - 1);
    });
}

void Selector::paint (juce::Graphics& g)
{
    const auto field = fieldArea().toFloat();
    const float h = static_cast<float> (getHeight());
    g.setColour (fieldFill);
    g.fillRoundedRectangle (field, 5.0f);
    g.setColour (hover ? hoverOutline : restOutline);
    g.drawRoundedRectangle ({ field.getX() + 0.5f, 0.5f, std::max (field.getWidth() - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f) }, 5.0f, 1.0f);

    const bool any = ! items.isEmpty();
    const auto text = any ? (juce::isPositiveAndBelow (selected, items.size()) ? items[selected].toUpperCase() : juce::String())
                          : juce::String::fromUTF8 ("\xe2\x80\x94");
    g.setColour (any ? itemText : emptyText);
    ui::drawText (g, text, ui::font (8.0f), juce::Justification::centred,
                  { field.getX() + 5.0f, 0.0f, std::max (field.getWidth() - 10.0f, 0.0f), h }, 0.03f);

    if (arrows)
    {
        paintArrow (g, leftArrowArea(), true);
        paintArrow (g, rightArrowArea(), false);
    }
}

void Selector::paintArrow (juce::Graphics& g, juce::Rectangle<int> box, bool left) const
{
    const auto b = box.toFloat();
    g.setColour (fieldFill);
    g.fillRoundedRectangle (b, 5.0f);
    g.setColour (restOutline);
    g.drawRoundedRectangle (b.reduced (0.5f), 5.0f, 1.0f);

    const float cx = b.getCentreX();
    const float cy = b.getCentreY();
    // The sign puts the tip on the left or the right side of the centre.
    const float d = left ? 2.5f : -2.5f;
    juce::Path p;
    p.startNewSubPath (cx + d, cy - 4.0f);
    p.lineTo (cx - d, cy);
    p.lineTo (cx + d, cy + 4.0f);
    g.setColour (chevron);
    g.strokePath (p, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace tonewell
