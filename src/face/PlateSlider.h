#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tonewell::face
{
// A horizontal slider: a glowing track and a plate thumb drawn from art, continuous or
// stepped (2 or more positions). The thumb travels 26 units in from each end; a slider too
// narrow for any travel ignores presses and drags. Reports gestures through callbacks;
// `setValue` never calls back. Message thread; the art outlives the slider.
class PlateSlider : public juce::Component
{
public:
    PlateSlider (const juce::Image& plate, juce::Colour from, juce::Colour to, int steps);
    PlateSlider (juce::Image&&, juce::Colour, juce::Colour, int) = delete; // the art must outlive the slider
    ~PlateSlider() override;

    float plateAngle = juce::MathConstants<float>::halfPi;
    float plateSize = 0.0f; // visible width of the plate; 0 or less = height - 4
    juce::Colour outlineColour;
    std::function<void()> onGestureStart, onGestureEnd;
    std::function<void (float)> onChange; // continuous sliders only
    std::function<void (int)> onStep;     // stepped sliders: the new step index
    std::function<void (bool)> onHover;
    std::function<void()> onPopup;
    float resetValue = 0.0f;

    void setValue (float v);
    float getValue() const noexcept { return value; }
    // The number of positions of a stepped slider (below 2: continuous); repaints on a change.
    void setSteps (int n);
    int getSteps() const noexcept { return steps; }
    // The user's way to move the slider: continuous, or snapped to the nearest step.
    void setNormalised (float x);

    float travel() const noexcept; // L = max(width - 52, 0)
    float thumbX() const noexcept { return 26.0f + value * travel(); }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    const juce::Image& plate;
    juce::Colour from, to;
    int steps;
    float value = 0.0f;
    float dragStartValue = 0.0f;
    bool dragging = false;
};
} // namespace tonewell::face
