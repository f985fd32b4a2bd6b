#pragma once

#include "console/CaptureSaver.h"
#include "console/ConsoleSeams.h"
#include "console/DriveSteps.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tonewell::face
{
// The DRIVE knob's popup menu: how the knob turns ("Smoothly", "In steps") and saving the
// capture that sounds now as a .nam file. Its entries act while their owner exists.
// Message thread.
class DriveMenu
{
public:
    DriveMenu (DriveSteps& steps, CaptureSaver& saver, ConsoleSeams seams);

    juce::PopupMenu build() const;
    // Ends an open tap gesture and shows the menu at the pointer.
    void show();

private:
    juce::PopupMenu::Item entry (const juce::String& text, int id, bool ticked, std::function<void (DriveMenu&)> action) const;

    DriveSteps& steps;
    CaptureSaver& saver;
    ConsoleSeams seams;

    JUCE_DECLARE_WEAK_REFERENCEABLE (DriveMenu)
    JUCE_DECLARE_NON_COPYABLE (DriveMenu)
};
} // namespace tonewell::face
