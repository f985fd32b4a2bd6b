#include "devtools/MenuPicture.h"

#include "constants/Palette.h"
#include "editor/UiText.h"

namespace tonewell::devtools
{
namespace
{
constexpr int rowHeight = 22;
constexpr int separatorHeight = 9;
} // namespace

MenuPicture::MenuPicture (const juce::PopupMenu& menu)
{
    addRows (menu, 0);
    int height = 8;
    int width = 160;
    for (const auto& row : rows)
    {
        height += row.separator ? separatorHeight : rowHeight;
        width = std::max (width, static_cast<int> (ui::textWidth (row.text, ui::font (13.0f), 0.04f)) + 60 + 18 * row.depth);
    }
    setSize (width, height + 8);
}

void MenuPicture::addRows (const juce::PopupMenu& menu, int depth)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        rows.push_back ({ item.text, depth, item.isSectionHeader, item.isSeparator, item.isTicked, item.isEnabled, item.subMenu != nullptr });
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
        const float indent = 18.0f * static_cast<float> (row.depth);
        const juce::Rectangle<float> line (28.0f + indent, y, w - 40.0f - indent, static_cast<float> (rowHeight));
        if (row.ticked)
        {
            g.setColour (theme::orange);
            g.fillEllipse (12.0f + indent, y + rowHeight / 2.0f - 3.0f, 6.0f, 6.0f);
        }
        if (row.subMenu)
        {
            g.setColour (theme::txDim);
            ui::drawText (g, juce::String::charToString (0x203a), ui::font (13.0f), juce::Justification::centredRight, line, 0.0f);
        }
        g.setColour (row.header ? theme::lilac : (row.enabled ? theme::tx : theme::txFaint));
        ui::drawText (g, row.text, ui::font (row.header ? 11.0f : 13.0f), juce::Justification::centredLeft, line, row.header ? 0.15f : 0.04f);
        y += rowHeight;
    }
}
} // namespace tonewell::devtools
