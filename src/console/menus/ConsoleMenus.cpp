/*
 * Routes each of the console's legends to its menu. The menu objects are temporaries built on the
 * one shared MenuEntries member, so they read the same processor and console callbacks, and no
 * menu is kept here between openings. The add methods fill a caller's menu with the same entries
 * and show nothing.
 */
#include "console/menus/ConsoleMenus.h"

#include "console/menus/BoostMenu.h"
#include "console/menus/DelayMenu.h"
#include "console/menus/GateMenu.h"
#include "console/menus/InputLines.h"
#include "console/menus/OutputMenu.h"
#include "console/menus/ReverbMenu.h"
#include "console/menus/SettingsMenu.h"
#include "console/menus/TunerMenu.h"

namespace tonewell::face
{
// The side's functions move into menuEntries, so they must be filled in before this constructor
// runs.
ConsoleMenus::ConsoleMenus (ProcessorFace& processor, juce::Component& console, ConsoleSide side)
    : menuEntries (processor, console, std::move (side))
{
}

void ConsoleMenus::showTunerMenu() const { TunerMenu (menuEntries).show(); }

void ConsoleMenus::showInputMenu() const
{
    // Capturing this is enough: InputLines calls the function, if at all, before its show returns.
    InputLines (menuEntries).show ([this] { SettingsMenu (menuEntries).show(); });
}

void ConsoleMenus::showOutputMenu() const { OutputMenu (menuEntries).show(); }
void ConsoleMenus::showSettingsMenu() const { SettingsMenu (menuEntries).show(); }
void ConsoleMenus::showGateMenu() const { GateMenu (menuEntries).show(); }
void ConsoleMenus::showBoostMenu() const { BoostMenu (menuEntries).show(); }
void ConsoleMenus::showDelayMenu (juce::Component& legend) const { DelayMenu (menuEntries).show (legend); }
void ConsoleMenus::showReverbMenu (juce::Component& legend) const { ReverbMenu (menuEntries).show (legend); }

bool ConsoleMenus::addInputLines (juce::PopupMenu& menu, bool header) const { return InputLines (menuEntries).addTo (menu, header); }
void ConsoleMenus::addDelayDivisions (juce::PopupMenu& menu) const { DelayMenu (menuEntries).addDivisions (menu); }
void ConsoleMenus::addBoostLevels (juce::PopupMenu& menu) const { BoostMenu (menuEntries).addLevels (menu); }
void ConsoleMenus::addWindowSections (juce::PopupMenu& menu) const { SettingsMenu::addDefaultWindowSections (menuEntries, menu); }
} // namespace tonewell::face
