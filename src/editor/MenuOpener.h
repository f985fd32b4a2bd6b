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
} // namespace tonewell::bass
