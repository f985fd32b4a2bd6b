/*
 * Builds the copy menu of one register and hands it to the console's menu seam. Picking an entry
 * runs a closure that holds the owner weakly, so a menu left open after its owner is gone changes
 * nothing.
 */
#include "console/RegisterMenu.h"

#include "processor/Workspace.h"

namespace tonewell::face
{
RegisterMenu::RegisterMenu (Workspace& w, ConsoleSeams s) : workspace (w), seams (std::move (s)) {}

juce::String RegisterMenu::letter (int slot)
{
    return juce::String::charToString (static_cast<juce::juce_wchar> ('A' + slot));
}

juce::PopupMenu RegisterMenu::build (int from) const
{
    juce::PopupMenu menu;
    // WeakReference takes a non-const pointer, hence the cast in a const method.
    juce::WeakReference<RegisterMenu> self (const_cast<RegisterMenu*> (this));
    for (int to = 0; to < workspace.slotCount; ++to)
    {
        if (to == from)
            continue;
        juce::PopupMenu::Item item ("Copy " + letter (from) + " to " + letter (to));
        // JUCE reports a dismissed menu as 0, so ids start at 1: opened from slot 1, slot 0 gets
        // id 1 and slot 2 id 3.
        item.itemID = to + 1;
        item.colour = juce::Colour (menuEntryColour);
        item.action = [self, from, to] {
            if (self != nullptr)
                self->workspace.copySnap (from, to);
        };
        menu.addItem (std::move (item));
    }
    return menu;
}

void RegisterMenu::show (int from, juce::Component& target)
{
    if (seams.endTap)
        seams.endTap();
    if (seams.showMenu)
        seams.showMenu (build (from), juce::PopupMenu::Options().withTargetComponent (&target), nullptr);
}
} // namespace tonewell::face
