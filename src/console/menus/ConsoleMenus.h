#pragma once

#include "console/menus/MenuEntries.h"

namespace tonewell::face
{
// Every menu the console opens from its tuner, meters, gate, boost and effect legends, in
// one object the console owns: it builds each menu afresh at every opening from the
// processor and the console's side. Message thread.
class ConsoleMenus
{
public:
    ConsoleMenus (ProcessorFace& processor, juce::Component& console, ConsoleSide side);

    void showTunerMenu() const;
    // The input lines, or the settings menu when there is no line to choose.
    void showInputMenu() const;
    void showOutputMenu() const;
    void showSettingsMenu() const;
    void showGateMenu() const;
    void showBoostMenu() const;
    void showDelayMenu (juce::Component& divisionLegend) const;
    void showReverbMenu (juce::Component& reverbLegend) const;

    // What product editors put into menus of their own.
    bool addInputLines (juce::PopupMenu& menu, bool header) const;
    void addDelayDivisions (juce::PopupMenu& menu) const;
    void addBoostLevels (juce::PopupMenu& menu) const;
    // The console's default window entries (standalone only).
    void addWindowSections (juce::PopupMenu& menu) const;

    const MenuEntries& entries() const noexcept { return menuEntries; }

private:
    MenuEntries menuEntries;
};
} // namespace tonewell::face
