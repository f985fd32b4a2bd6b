#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tonewell::face
{
// A fader in a slot with tick marks and a cap drawn from art, vertical (1 at the top) or
// horizontal (1 at the right). One unit of travel per unit of pointer movement; a fader
// too short for any travel ignores presses and drags. Reports gestures through callbacks;
// `setValue` never calls back. Message thread; the art outlives the fader.
class ColumnFader : public juce::Component
{
public:
    explicit ColumnFader (const juce::Image& cap);
    explicit ColumnFader (juce::Image&&) = delete; // the art must outlive the fader
    ~ColumnFader() override;

    float capWidth = 0.0f; // visible width of the cap; 0 or less = thickness - 8
    float capSquash = 1.0f;
    float scale = 1.0f;
    juce::Colour outlineColour;
    int tickCount = 10;
    int majorTick = 5;
    std::function<void()> onGestureStart, onGestureEnd, onPopup;
    std::function<void (float)> onChange;
    float resetValue = 0.5f;

    void setValue (float v);
    float getValue() const noexcept { return value; }
    void setHorizontal (bool);
    bool isHorizontal() const noexcept { return horizontal; }

    // Geometry in the fader's own vertical frame.
    struct Frame
    {
        float thickness, length, margin, bottom, range, capWidth;
        float capCentre (float v) const noexcept { return bottom - range * v; }
    };
    Frame frame() const;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

private:
    float along (const juce::MouseEvent& e) const;
    void offer (float v);

    const juce::Image& cap;
    float value = 0.5f;
    float dragStartValue = 0.0f;
    bool dragging = false;
    bool horizontal = false;
};
} // namespace tonewell::face
