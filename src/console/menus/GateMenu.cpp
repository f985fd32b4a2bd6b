/*
 * Builds the gate menu from the parameter values at the moment of opening. Threshold, closing and
 * muting sit in sub-menus whose titles show the present setting, and their entries write the
 * parameter through a MenuEntries setter.
 */
#include "console/menus/GateMenu.h"

#include "constants/ChoiceLists.h"

#include <cstdlib>

namespace tonewell::face
{
GateMenu::GateMenu (const MenuEntries& e) : entries (e) {}

bool GateMenu::thresholdTicked (int entryDb, int thresholdDb) noexcept
{
    // A threshold of -42 ticks -40 (2 away) and not -45 (3 away).
    return std::abs (entryDb - thresholdDb) < 3;
}

void GateMenu::addLearnAndSwitch (juce::PopupMenu& menu) const
{
    const bool learning = entries.side.gateLearning && entries.side.gateLearning();
    const bool on = entries.isOn ("gate_on");
    entries.addChoice (menu, "Learn", learning, [learn = entries.side.learnGate] {
        if (learn)
            learn();
    });
    // The toggler is made from the state read above, so it writes the opposite of what the tick
    // shows.
    entries.addChoice (menu, "On", on, entries.toggler ("gate_on", on));
}

juce::PopupMenu GateMenu::thresholds (int current) const
{
    juce::PopupMenu menu;
    for (int db = -80; db <= -10; db += 5)
        entries.addChoice (menu, juce::String (db) + " dB", thresholdTicked (db, current), entries.setter ("gate_threshold", (float) db));
    return menu;
}

juce::PopupMenu GateMenu::choices (const juce::String& id, const juce::StringArray& names) const
{
    juce::PopupMenu menu;
    const int current = entries.level (id);
    // The list index is the value written, so names must stay in the parameter's own order.
    for (int i = 0; i < names.size(); ++i)
        entries.addChoice (menu, names[i], i == current, entries.setter (id, (float) i));
    return menu;
}

juce::PopupMenu GateMenu::build() const
{
    const bool on = entries.isOn ("gate_on");
    const int threshold = entries.level ("gate_threshold");

    juce::PopupMenu menu;
    menu.addSectionHeader ("GATE");
    addLearnAndSwitch (menu);
    // The last argument enables the sub-menu. The title gives the threshold to the whole dB, even
    // where the tick sits on a neighbouring entry.
    menu.addSubMenu ("Threshold  " + juce::String (threshold) + " dB", thresholds (threshold), on);
    menu.addSubMenu ("Closes  " + gateDecayChoices[entries.level ("gate_decay")], choices ("gate_decay", gateDecayChoices), on);
    menu.addSubMenu ("Mutes at  " + gateMuteAtChoices[entries.level ("gate_pos")], choices ("gate_pos", gateMuteAtChoices), on);
    return menu;
}

void GateMenu::show() const
{
    entries.endTap();
    MenuEntries::showAtPointer (build());
}
} // namespace tonewell::face
