#pragma once

#include "face/Ink.h"
#include "editor/DetentLever.h"

#include <functional>
#include <vector>

namespace tonewell::emberline
{
// The channel lever of the Solvane face: a handle sliding along a vertical track through one
// detent per channel, with the channel names lettered beside it (the current one bright) or
// art drawn by the owner. The owner fills the fields and places the lever. Message thread.
class ChannelLever : public face::DetentLever
{
public:
    explicit ChannelLever (int channelCount);
    ~ChannelLever() override;

    juce::uint32 hoverGlow = 0; // ARGB glow around the handle while hovered; alpha 0 = none
    float minLabelWidth = 80.0f;
    float fontHeight = 21.2265625f;
    std::function<void (juce::Graphics&, int)> paintArt; // in stage coordinates, given the detent
    face::Ink labelInk;
    juce::StringArray labels;
    std::vector<float> detentYs; // handle centre y per detent, ascending
    float handleX = 24.0f;
    std::vector<juce::Point<float>> labelPoints;
    juce::Point<float> origin; // the lever's top-left on the stage

    // Handle centre y of a fractional position, and its inverse.
    float coordOf (float position) const override;
    float detentAt (float y) const override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    static constexpr float handleWidth = 44.0f, handleHeight = 28.0f;
};
} // namespace tonewell::emberline
