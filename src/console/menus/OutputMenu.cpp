/*
 * Builds the limiter menu from the current parameter values and shows it; the MenuEntries passed
 * in is held by reference and must outlive this object.
 */
#include "console/menus/OutputMenu.h"

#include <cmath>

namespace tonewell::face
{
OutputMenu::OutputMenu (const MenuEntries& e) : entries (e) {}

juce::PopupMenu OutputMenu::build() const
{
    const bool on = entries.isOn ("limiter_on");
    const float ceiling = entries.value ("limiter_ceiling");

    juce::PopupMenu menu;
    menu.addSectionHeader ("LIMITER");
    entries.addChoice (menu, "On", on, entries.toggler ("limiter_on", on));
    menu.addSectionHeader ("CEILING");
    // The offered ceilings lie about 0.2 dB or more apart, so the 0.05 tolerance ticks at most
    // one; a value of -0.7 ticks none.
    for (const float db : ceilings)
        entries.addChoice (menu, juce::String (db, 1) + " dB", std::abs (ceiling - db) < 0.05f, entries.setter ("limiter_ceiling", db), on);
    return menu;
}

void OutputMenu::show() const
{
    entries.endTap();
    MenuEntries::showAtPointer (build());
}
} // namespace tonewell::face
