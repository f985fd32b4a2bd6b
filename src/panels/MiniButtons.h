#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tonewell
{
// The small cross of a row or tag: a diagonal cross in `colour`, brighter under the pointer.
class MiniClose : public juce::Button
{
public:
    MiniClose();
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    juce::Colour colour { 0xffa6a2bd };
};

// The small plus of a folder row: a plus sign in `colour`, brighter under the pointer.
class MiniPlus : public juce::Button
{
public:
    MiniPlus();
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    juce::Colour colour { 0xffa6a2bd };
};
} // namespace tonewell
