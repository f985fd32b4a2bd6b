#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tonewell
{
// A small switch of two or more labelled positions with a caption; a click on a position
// selects it and reports the new index; a popup click runs `onRightClick`. The owner keeps
// `index` in step with its parameter. Message thread.
class ToggleSwitch : public juce::Component,
                     public juce::SettableTooltipClient
{
public:
    ToggleSwitch() = default;
    ~ToggleSwitch() override;

    // The position under a point (clamped to the positions); -1 without positions.
    int positionAt (juce::Point<float> p) const;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;

    juce::Colour colour { 0xffff8a3d };
    bool captionBeside = false;
    bool horizontal = false;
    juce::String caption;
    juce::StringArray labels;
    int index = 0;
    std::function<void (int)> onChoose;
    std::function<void()> onRightClick;

private:
    juce::Rectangle<float> positionsArea() const;
};
} // namespace tonewell
