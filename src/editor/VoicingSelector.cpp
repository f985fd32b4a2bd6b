/*
 * Maps levels to a colour scale and draws a small widget with the selected entry's name in its
 * colour. A press runs onClick if the owner set it; otherwise it opens the menu from buildMenu,
 * whose answer goes through choose, which stores the index and then calls onChange. Painting asks
 * fittedText for a text and height that fit, then fittedTracking for the spacing in the same
 * width, so the two must use the same limits.
 */
#include "editor/VoicingSelector.h"

#include "editor/OnFirstMenu.h"
#include "editor/UiText.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace tonewell
{
namespace
{
const juce::Colour noChoice { 0xffa6a2bdu };
const juce::String emDash = juce::String::charToString (static_cast<juce::juce_wchar> (0x2014));
const juce::String ellipsis = juce::String::charToString (static_cast<juce::juce_wchar> (0x2026));
} // namespace

const juce::ColourGradient& voicingGradient()
{
    static const juce::ColourGradient gradient = [] {
        juce::ColourGradient g (juce::Colour (0xff4d7cf0u), 0.0f, 0.0f, juce::Colour (0xffff3b30u), 1.0f, 0.0f, false);
        g.addColour (0.45, juce::Colour (0xff9778ffu));
        g.addColour (0.8, juce::Colour (0xffff8a3du));
        return g;
    }();
    return gradient;
}

juce::Colour voicingColour (int level)
{
    static const std::array<juce::Colour, 5> colours = [] {
        std::array<juce::Colour, 5> c;
        // Level i sits at i / 4 of the scale: level 2 is at 0.5, just past the stop at 0.45.
        for (int i = 0; i < 5; ++i)
            c[static_cast<size_t> (i)] = voicingGradient().getColourAtPosition (i / 4.0);
        return c;
    }();
    return colours[static_cast<size_t> (std::clamp (level, 0, 4))];
}

juce::Colour voicingColourAt (float x)
{
    return voicingGradient().getColourAtPosition (std::clamp (x, 0.0f, 1.0f));
}

VoicingSelector::~VoicingSelector()
{
    onChange = nullptr;
    onClick = nullptr;
}

juce::String VoicingSelector::shownName() const
{
    // An index outside the list, such as -1 or any index of an empty list, counts as no choice;
    // widgetColour makes the same test.
    if (selected < 0 || selected >= static_cast<int> (items.size()))
        return emDash;
    return items[static_cast<size_t> (selected)].name.toUpperCase();
}

int VoicingSelector::idealWidth() const
{
    // 20 is 10 px of padding at each side and 14 the room for the chevron, the same amounts paint
    // takes off. A text 31.4 px wide with a menu gives 31 + 34 = 65.
    return static_cast<int> (std::lround (ui::textWidth (shownName(), ui::font (fontHeight), tracking))) + 20 + (menuEnabled ? 14 : 0);
}

juce::Colour VoicingSelector::itemColour (int index) const
{
    if (fixedColour.has_value())
        return *fixedColour;
    return voicingColour (items[static_cast<size_t> (index)].level);
}

juce::Colour VoicingSelector::widgetColour() const
{
    if (selected < 0 || selected >= static_cast<int> (items.size()))
        return noChoice;
    return itemColour (selected);
}

std::pair<juce::String, float> VoicingSelector::fittedText (float available) const
{
    // idealWidth rounds the text's width to whole pixels, so a widget at its ideal width may
    // be up to half a pixel short; that much spill is invisible and never cuts the text.
    available += 0.5f;
    auto text = shownName();
    float height = fontHeight;
    // Size goes first, at full tracking and in steps of 1: 13 tries 12 and then 11. A font height
    // of 11 or less is left as it is.
    while (height > 11.0f && ui::textWidth (text, ui::font (height), tracking) > available)
        height -= 1.0f;
    // Closing the letters up comes before losing any of them.
    const float closest = std::min (tracking, minimumTracking);
    while (text.length() >= 4 && ui::textWidth (text, ui::font (height), closest) > available)
    {
        const int n = text.length();
        // The first pass swaps the last letter for the ellipsis, later ones drop the letter before
        // it: VINTAGE, VINTAG…, VINTA…. It ends at three characters even if those are still too
        // wide.
        text = text.endsWith (ellipsis) ? text.substring (0, n - 2) + ellipsis : text.substring (0, n - 1) + ellipsis;
    }
    return { text, height };
}

float VoicingSelector::fittedTracking (const juce::String& text, float height, float available) const
{
    // The same half pixel as in fittedText; without it a text accepted there could be closed up
    // here for nothing.
    available += 0.5f;
    float t = tracking;
    const float closest = std::min (tracking, minimumTracking);
    while (t > closest && ui::textWidth (text, ui::font (height), t) > available)
        t = std::max (closest, t - 0.01f);
    return t;
}

juce::PopupMenu VoicingSelector::buildMenu() const
{
    juce::PopupMenu menu;
    for (int i = 0; i < static_cast<int> (items.size()); ++i)
    {
        const auto& item = items[static_cast<size_t> (i)];
        if (i > 0 && item.separator)
            menu.addSeparator();
        juce::PopupMenu::Item entry (item.name);
        // Ids start at 1 because JUCE reports 0 for a menu closed without a pick.
        entry.itemID = i + 1;
        entry.colour = itemColour (i);
        entry.isTicked = i == selected;
        menu.addItem (std::move (entry));
    }
    return menu;
}

void VoicingSelector::choose (int id)
{
    if (id < 1 || id > static_cast<int> (items.size()))
        return;
    selected = id - 1;
    repaint();
    // selected is already new when the owner is told, and picking the current entry again also
    // reports.
    if (onChange)
        onChange (selected);
}

void VoicingSelector::mouseMove (const juce::MouseEvent& e)
{
    const bool inside = menuEnabled && getLocalBounds().contains (e.getPosition());
    if (inside != hovered)
    {
        hovered = inside;
        repaint();
    }
}

void VoicingSelector::mouseExit (const juce::MouseEvent&)
{
    if (hovered)
    {
        hovered = false;
        repaint();
    }
}

void VoicingSelector::mouseDown (const juce::MouseEvent& e)
{
    if (! menuEnabled || ! getLocalBounds().contains (e.getPosition()))
        return;
    if (onClick)
    {
        onClick();
        return;
    }
    if (items.empty())
        return;
    // The safe pointer turns null if the widget is deleted before the menu answers; the pick is
    // then dropped.
    juce::Component::SafePointer<VoicingSelector> self (this);
    onfirst::show (buildMenu(), this, juce::PopupMenu::Options().withTargetComponent (this), [self] (int id) {
        if (self != nullptr)
            self->choose (id);
    });
}

void VoicingSelector::paint (juce::Graphics& g)
{
    const float w = static_cast<float> (getWidth());
    const float h = static_cast<float> (getHeight());
    const auto colour = widgetColour();
    auto textColour = colour;

    g.setColour (juce::Colour (0xff0d0d14u));
    if (boxed)
    {
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, 5.0f);
        g.setColour (hovered ? colour : colour.withAlpha (static_cast<juce::uint8> (0x73)));
        g.drawRoundedRectangle (0.5f, 0.5f, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f), 5.0f, 1.0f);
    }
    else
    {
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, h / 2.0f);
        if (! hovered)
            textColour = colour.withAlpha (static_cast<juce::uint8> (0xd9));
    }

    const float tw = std::max (std::max (w - 20.0f, 0.0f) - (menuEnabled ? 14.0f : 0.0f), 0.0f);
    const auto [text, height] = fittedText (tw);
    g.setColour (textColour);
    ui::drawText (g, text, ui::font (height), juce::Justification::centred, { 10.0f, 0.0f, tw, h }, fittedTracking (text, height, tw));

    if (menuEnabled)
    {
        // The chevron is stroked in the text colour, which is still set, and spans w - 15 to w -
        // 9, clear of the text area's end at w - 24.
        juce::Path chevron;
        chevron.startNewSubPath (w - 15.0f, h / 2.0f - 1.0f);
        chevron.lineTo (w - 12.0f, h / 2.0f + 2.0f);
        chevron.lineTo (w - 9.0f, h / 2.0f - 1.0f);
        g.strokePath (chevron, juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
}
} // namespace tonewell
