#pragma once

#include "console/ConsoleSeams.h"
#include "products/Presets.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tonewell::face
{
// The console's preset menu behind the PRESET legend: the amp's presets to load, then
// "Save", "Save as…", "Rename…", "Delete" and "Init". The menu keeps what it showed (the
// names, the current preset and whether its file exists) until its choice has run, so a
// choice acts on what the user saw. Replies that arrive after the menu's owner is gone do
// nothing. Message thread.
class AmpPresetMenu
{
public:
    // Fixed item ids; the preset at index i of the list has `firstPresetId` + i.
    enum ItemId
    {
        saveId = 1,
        saveAsId = 2,
        renameId = 3,
        deleteId = 4,
        initId = 5,
        firstPresetId = 100
    };

    // What the menu showed when it opened.
    struct Snapshot
    {
        juce::StringArray names;
        juce::String current;
        bool exists = false;
    };

    AmpPresetMenu (channels::Presets presets, ConsoleSeams seams);

    Snapshot snapshot() const;
    // "No preset", or the current name with "  (changed)" while the sound moved from it.
    juce::String header (const Snapshot& shown) const;
    juce::PopupMenu build (const Snapshot& shown) const;
    // Builds the menu afresh and shows it at the target (the PRESET legend).
    void show (juce::Component& target);
    // Runs a chosen id against what the menu showed; 0 does nothing.
    void choose (int id, const Snapshot& shown);

    void load (const juce::String& name);

private:
    void save (const Snapshot& shown);
    void saveAs (const juce::String& initial);
    void saveUnderName (const juce::String& name);
    void write (const juce::String& name, bool replacing);
    void rename (const juce::String& initial);
    void remove (const juce::String& name);
    void refresh();

    channels::Presets presets;
    ConsoleSeams seams;

    JUCE_DECLARE_WEAK_REFERENCEABLE (AmpPresetMenu)
    JUCE_DECLARE_NON_COPYABLE (AmpPresetMenu)
};
} // namespace tonewell::face
