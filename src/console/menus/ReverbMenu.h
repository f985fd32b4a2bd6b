#pragma once

#include "console/menus/MenuEntries.h"

namespace tonewell::face
{
// The reverb legend's menu: the six reverb types (ids 1 to 6) and, for an amp whose reverb
// can sit on either side of the cabinet, its place (9001 before, 9002 after). Like the
// delay menu it leaves an open tap gesture alone. Message thread.
class ReverbMenu
{
public:
    explicit ReverbMenu (const MenuEntries& entries);

    juce::PopupMenu build() const;
    void show (juce::Component& legend) const;
    void choose (int result) const;

    // The menu over any parameter tree with "reverb_type" (and maybe "reverb_place").
    static juce::PopupMenu build (juce::AudioProcessorValueTreeState& tree);
    // A type through `setType` (the console's type watch: one complete gesture); a place as
    // one host gesture; 0 (dismissed) and other ids do nothing.
    static void choose (juce::AudioProcessorValueTreeState& tree, const std::function<void (int)>& setType, int result);

private:
    const MenuEntries& entries;
};
} // namespace tonewell::face
