/*
 * Builds the turbo output menu from the current "out_boost" and closes an open tap gesture before
 * showing it; the section can also be added to another menu.
 */
#include "console/menus/BoostMenu.h"

namespace tonewell::face
{
BoostMenu::BoostMenu (const MenuEntries& e) : entries (e) {}

void BoostMenu::addLevels (juce::PopupMenu& menu) const
{
    const int current = entries.level ("out_boost");
    menu.addSectionHeader ("TURBO OUTPUT");
    // A level between the steps, such as 1 dB, ticks no entry.
    for (const int db : levels)
        entries.addChoice (menu, (db > 0 ? "+" : "") + juce::String (db) + " dB", db == current, entries.setter ("out_boost", (float) db));
}

juce::PopupMenu BoostMenu::build() const
{
    juce::PopupMenu menu;
    addLevels (menu);
    return menu;
}

void BoostMenu::show() const
{
    entries.endTap();
    MenuEntries::showAtPointer (build());
}
} // namespace tonewell::face
