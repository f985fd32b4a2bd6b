/*
 * Lists the delay's note divisions with the current one ticked, and in a plug-in adds a line with
 * the host tempo. The entries carry ids rather than actions: the result goes to applyEffectChoice
 * together with the console's setDivision.
 */
#include "console/menus/DelayMenu.h"

#include "constants/ChoiceLists.h"
#include "face/menus/EffectChoice.h"
#include "processor/ProcessorFace.h"

namespace tonewell::face
{
DelayMenu::DelayMenu (const MenuEntries& e) : entries (e) {}

juce::String DelayMenu::hostLine (float hostTempo)
{
    return hostTempo > 0.0f ? "HOST  " + juce::String (hostTempo, 1) + " BPM" : juce::String ("HOST  (no tempo)");
}

void DelayMenu::addDivisions (juce::PopupMenu& menu, int current, bool standalone, float hostTempo)
{
    for (int i = 0; i < delayDivisionChoices.size(); ++i)
    {
        juce::PopupMenu::Item item (delayDivisionChoices[i]);
        // Ids start at 1 because a JUCE menu reports 0 when it closes without a choice.
        item.itemID = i + 1;
        item.isTicked = i == current;
        item.colour = juce::Colour (MenuEntries::entryColour);
        menu.addItem (std::move (item));
    }
    if (standalone)
        return;
    menu.addSeparator();
    // Disabled, so the line informs and cannot be picked.
    menu.addItem (-1, hostLine (hostTempo), false, false);
}

void DelayMenu::addDivisions (juce::PopupMenu& menu) const
{
    addDivisions (menu, entries.level ("delay_div"), entries.standalone(), entries.processor.getHostTempo());
}

void DelayMenu::choose (int result) const
{
    applyEffectChoice (entries.processor.getParameterTree(), Effect::delay, result, entries.side.setDivision);
}

void DelayMenu::show (juce::Component& legend) const
{
    juce::PopupMenu menu;
    addDivisions (menu);
    // The callback takes the processor's address and a copy of setDivision, not this, because
    // ConsoleMenus shows the menu from a temporary DelayMenu.
    entries.showUnder (menu, legend, [p = &entries.processor, setDivision = entries.side.setDivision] (int result) {
        applyEffectChoice (p->getParameterTree(), Effect::delay, result, setDivision);
    });
}
} // namespace tonewell::face
