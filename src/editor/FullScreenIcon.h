#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tonewell
{
// The top bar's full-screen button: the four corners of a 15 x 13 frame, centred. Brighter
// while hovered, full while pressed. Message thread only.
class FullScreenIcon : public juce::Button
{
public:
    FullScreenIcon();

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    // The colour drawn in: `iconColour` with its alpha replaced by the state's.
    juce::Colour shownColour (bool highlighted, bool down) const;
    // The corner marks in the button's coordinates, before stroking.
    juce::Path corners() const;

    juce::Colour iconColour { 0xffa6a2bd };
};
} // namespace tonewell
