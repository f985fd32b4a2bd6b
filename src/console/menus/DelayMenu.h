#pragma once

#include "console/menus/MenuEntries.h"

namespace tonewell::face
{
// The delay division legend's menu: the thirteen note divisions of the synced delay and,
// in a plug-in, the host's tempo. Item ids 1 to 13 stand for divisions 0 to 12. Unlike the
// other console menus it leaves an open tap gesture alone. Message thread.
class DelayMenu
{
public:
    explicit DelayMenu (const MenuEntries& entries);

    // The divisions with `current` ticked; the host line unless `standalone`.
    static void addDivisions (juce::PopupMenu& menu, int current, bool standalone, float hostTempo);
    // The same for the processor as it stands.
    void addDivisions (juce::PopupMenu& menu) const;

    // "HOST  120.0 BPM", or "HOST  (no tempo)" when the host gives none.
    static juce::String hostLine (float hostTempo);

    // Shows the menu under the legend; a chosen division goes to the console's division
    // watch as one complete gesture.
    void show (juce::Component& legend) const;
    void choose (int result) const;

private:
    const MenuEntries& entries;
};
} // namespace tonewell::face
