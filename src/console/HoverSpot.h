#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tonewell::face
{
// An invisible patch over a knob's painted caption that says when the pointer comes and
// goes, so the caption names its knob as the knob itself does. It paints nothing. Message
// thread.
class HoverSpot : public juce::Component
{
public:
    HoverSpot();
    ~HoverSpot() override;

    std::function<void (bool)> onHover;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
};
} // namespace tonewell::face
