#pragma once

#include "console/menus/MenuEntries.h"

namespace tonewell::face
{
// The console's gate menu: a learn, the switch, and the threshold, closing and muting
// settings, which lock while the gate is off. Message thread.
class GateMenu
{
public:
    explicit GateMenu (const MenuEntries& entries);

    juce::PopupMenu build() const;
    void show() const;

    // The "Learn" and "On" entries, which the settings menu's GATE section shares.
    void addLearnAndSwitch (juce::PopupMenu& menu) const;

    // Whether a threshold entry is ticked for a threshold taken to whole decibels: within
    // 3 dB, so two neighbours 5 dB apart are never both ticked.
    static bool thresholdTicked (int entryDb, int thresholdDb) noexcept;

private:
    juce::PopupMenu thresholds (int current) const;
    juce::PopupMenu choices (const juce::String& id, const juce::StringArray& names) const;

    const MenuEntries& entries;
};
} // namespace tonewell::face
