#pragma once

#include "console/menus/MenuEntries.h"

namespace tonewell::face
{
// The console's settings menu: the window entries (standalone), the input lines, how the
// DRIVE knob turns, the output's stereo mode, the gate, the MIDI panel (standalone, with
// its plug-in holder) and, on a developer's machine with demo loops, the demo player.
// Message thread.
class SettingsMenu
{
public:
    explicit SettingsMenu (const MenuEntries& entries);

    juce::PopupMenu build() const;
    void show() const;

    // The console's own window entries: "WINDOW" and "Full screen" in a standalone
    // program, nothing in a plug-in.
    static void addDefaultWindowSections (const MenuEntries& entries, juce::PopupMenu& menu);

    static const juce::StringArray driveNames; // "Smoothly", "In steps"

private:
    void addInput (juce::PopupMenu& menu) const;
    void addDrive (juce::PopupMenu& menu) const;
    void addOutput (juce::PopupMenu& menu) const;
    void addMidi (juce::PopupMenu& menu) const;
    void addDemo (juce::PopupMenu& menu) const;

    const MenuEntries& entries;
};
} // namespace tonewell::face
