/*
 * Flattens a menu and its submenus into one list of rows, then paints that list from top to
 * bottom. The constructor gathers the rows and sizes the component from them; paint walks the same
 * rows and steps down by the same heights, so a change to a height or margin has to be made in
 * both. The rows hold copies of the texts and counted references to custom items, so painting does
 * not go back to the menu.
 */
#include "devtools/MenuPicture.h"

#include "constants/Palette.h"
#include "editor/ChoiceHeader.h"
#include "editor/UiText.h"

namespace tonewell::devtools
{
namespace
{
constexpr int rowHeight = 22;
constexpr int separatorHeight = 9;
} // namespace

juce::Colour MenuPicture::entryColour (const Row& row)
{
    // An entry with a colour of its own shows it, dimmed when disabled, as a menu draws it.
    if (! row.colour.isTransparent())
        return row.enabled ? row.colour : row.colour.withMultipliedAlpha (0.4f);
    return row.enabled ? theme::tx : theme::txFaint;
}

MenuPicture::MenuPicture (const juce::PopupMenu& menu)
{
    addRows (menu, 0);
    // The 8 pixels above the rows match the y that paint starts from, and setSize adds 8 below.
    // Two entries and a separator give 8 + 22 + 22 + 9 + 8 = 69.
    int height = 8;
    int width = 160;
    for (const auto& row : rows)
    {
        height += row.height;
        // The 60 covers the 40 that paint takes off for the margins and leaves 20 spare. A text
        // 100 wide at depth 1 asks for 178, and its line is then 178 - 40 - 18 = 120 wide.
        width = std::max (width, static_cast<int> (ui::textWidth (row.text, ui::font (13.0f), 0.04f)) + 60 + 18 * row.depth);
        if (row.custom != nullptr && ! row.header)
        {
            int w = 0, h = 0;
            row.custom->getIdealSize (w, h);
            width = std::max (width, w + 16);
        }
    }
    setSize (width, height + 8);
}

void MenuPicture::addRows (const juce::PopupMenu& menu, int depth)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        Row row { item.text, depth, item.isSectionHeader, item.isSeparator, item.isTicked, item.isEnabled, item.subMenu != nullptr,
                  item.customComponent, item.isSeparator ? separatorHeight : rowHeight, item.colour };
        // A choice header is a custom item too, but it is taken down as header text and keeps the
        // plain row height. The other custom items are given their ideal height below.
        if (auto* header = dynamic_cast<standaloneInputs::ChoiceHeader*> (row.custom.get()))
        {
            row.text = header->text();
            row.header = true;
        }
        else if (row.custom != nullptr)
        {
            int w = 0, h = 0;
            row.custom->getIdealSize (w, h);
            row.height = h;
        }
        // The row is copied in before its submenu is walked, so a parent stands directly above its
        // children, and changes to the row have to come before this line.
        rows.push_back (row);
        if (item.subMenu != nullptr)
            addRows (*item.subMenu, depth + 1);
    }
}

void MenuPicture::paint (juce::Graphics& g)
{
    g.fillAll (theme::ground);
    const auto card = getLocalBounds().toFloat().reduced (2.0f);
    g.setColour (theme::panel);
    g.fillRoundedRectangle (card, 6.0f);
    g.setColour (theme::hair2);
    g.drawRoundedRectangle (card, 6.0f, 1.0f);

    float y = 8.0f;
    const float w = static_cast<float> (getWidth());
    for (const auto& row : rows)
    {
        if (row.separator)
        {
            g.setColour (theme::hair2);
            g.fillRect (juce::Rectangle<float> (12.0f + 18.0f * static_cast<float> (row.depth), y + 4.0f, w - 24.0f, 1.0f));
            y += separatorHeight;
            continue;
        }
        if (row.custom != nullptr && ! row.header)
        {
            // A custom item paints itself at its ideal size.
            int cw = 0, ch = 0;
            row.custom->getIdealSize (cw, ch);
            // The item has no parent to lay it out, so it gets its size here before it draws. The
            // saved state then undoes the shifted origin and the clip, which would otherwise carry
            // over to the next row.
            row.custom->setSize (cw, ch);
            juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (juce::Point<int> (8, juce::roundToInt (y)));
            g.reduceClipRegion (0, 0, cw, ch);
            row.custom->paintEntireComponent (g, false);
            y += static_cast<float> (row.height);
            continue;
        }
        const float indent = 18.0f * static_cast<float> (row.depth);
        const juce::Rectangle<float> line (28.0f + indent, y, w - 40.0f - indent, static_cast<float> (rowHeight));
        if (row.ticked)
        {
            g.setColour (theme::orange);
            // A dot 6 pixels across, centred in the row: from y + 8 to y + 14 of its 22.
            g.fillEllipse (12.0f + indent, y + rowHeight / 2.0f - 3.0f, 6.0f, 6.0f);
        }
        if (row.subMenu)
        {
            g.setColour (theme::txDim);
            ui::drawText (g, juce::String::charToString (0x203a), ui::font (13.0f), juce::Justification::centredRight, line, 0.0f);
        }
        g.setColour (row.header ? theme::lilac : entryColour (row));
        ui::drawText (g, row.text, ui::font (row.header ? 11.0f : 13.0f), juce::Justification::centredLeft, line, row.header ? 0.15f : 0.04f);
        y += rowHeight;
    }
}
} // namespace tonewell::devtools
