#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tonewell::bass
{
// Something that opens the options menu of a station named by its title.
class MenuOpener
{
public:
    virtual ~MenuOpener() = default;
    virtual void openMenu (const juce::String& station) = 0;
};

// Asks the nearest MenuOpener from `from` up through its parents; false when there is none.
bool open (juce::Component* from, const juce::String& station);
} // namespace tonewell::bass
