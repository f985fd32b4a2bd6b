#pragma once

#include "console/ConsoleSeams.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace tonewell
{
class Workspace;
}

namespace tonewell::face
{
// The menu of a register key (A to D): copies that register's slot onto another one. The
// entries act on the workspace while their menu's owner exists. Message thread.
class RegisterMenu
{
public:
    RegisterMenu (Workspace& workspace, ConsoleSeams seams);

    // "Copy <from> to <to>" for every other slot, id = target slot + 1.
    juce::PopupMenu build (int from) const;
    // Shows the menu of the register at the target (its key).
    void show (int from, juce::Component& target);

    static juce::String letter (int slot);

private:
    Workspace& workspace;
    ConsoleSeams seams;

    JUCE_DECLARE_WEAK_REFERENCEABLE (RegisterMenu)
    JUCE_DECLARE_NON_COPYABLE (RegisterMenu)
};
} // namespace tonewell::face
