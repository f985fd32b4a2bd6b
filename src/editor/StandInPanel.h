#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tonewell
{
// A labelled empty frame that holds the place of an interface part that has not been
// built yet (top bar, tuner strip, footer): it shows where the part goes and what it is,
// and offers no controls.
class StandInPanel : public juce::Component
{
public:
    explicit StandInPanel (juce::String label);

    void paint (juce::Graphics& g) override;
    const juce::String& getLabel() const noexcept { return label; }

    // Draws the label in the top 34 px only (where another child covers the rest).
    bool labelAtTop = false;

private:
    juce::String label;
};
} // namespace tonewell
