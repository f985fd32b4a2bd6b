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
    int height = 8;
    int width = 160;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        rows.add ({ item.text, item.isSectionHeader, item.isSeparator, item.isTicked, item.isEnabled });
        height += item.isSeparator ? separatorHeight : rowHeight;
        width = std::max (width, static_cast<int> (ui::textWidth (item.text, ui::font (13.0f), 0.04f)) + 60);
    }
    setSize (width, height + 8);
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
            g.fillRect (juce::Rectangle<float> (12.0f, y + 4.0f, w - 24.0f, 1.0f));
            y += separatorHeight;
            continue;
        }
        const juce::Rectangle<float> line (28.0f, y, w - 40.0f, static_cast<float> (rowHeight));
        if (row.ticked)
        {
            g.setColour (theme::orange);
            g.fillEllipse (12.0f, y + rowHeight / 2.0f - 3.0f, 6.0f, 6.0f);
        }
        g.setColour (row.header ? theme::lilac : (row.enabled ? theme::tx : theme::txFaint));
        ui::drawText (g, row.text, ui::font (row.header ? 11.0f : 13.0f), juce::Justification::centredLeft, line, row.header ? 0.15f : 0.04f);
        y += rowHeight;
    }
}
} // namespace tonewell::devtools
