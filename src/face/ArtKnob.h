#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tonewell::face
{
// A rotary knob whose body is an art image and whose pointer is drawn: a 270-degree sweep,
// 0 at lower left. Holds a normalised value, knows nothing of parameters and reports the
// user's gestures through its callbacks; `setValue` never calls back. A vertical drag of
// 280 screen units spans the range (1400 with shift); double click resets; each wheel
// event is a gesture of its own. Message thread; the art outlives the knob.
class ArtKnob : public juce::Component
{
public:
    struct PointerSpan
    {
        float inner = 0.0f; // the pointer runs from inner x r to outer x r from the centre
        float outer = 0.0f;
    };

    ArtKnob (const juce::Image& art, PointerSpan span, float pointerWidth);
    ArtKnob (juce::Image&&, PointerSpan, float) = delete; // the art must outlive the knob
    ~ArtKnob() override;

    std::function<void()> onGestureStart, onGestureEnd, onPopup;
    std::function<void (float)> onChange;
    std::function<float (float)> valueMap; // raw 0..1 -> shown and reported value; empty = identity
    float resetValue = 0.5f;
    std::function<void (bool)> onHover;

    // Stores v (clamped) as the raw value and shows it; no callback, no map.
    void setValue (float v);
    float getValue() const noexcept { return value; }
    float getPaintedValue() const noexcept { return paintedValue; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;

    // The pointer capsule for a value, about the knob's centre (for tests and pictures).
    juce::Path pointerPath (float v) const;

private:
    float mapped (float raw) const;
    void offer (float raw);

    const juce::Image& art;
    PointerSpan span;
    float pointerWidth;
    float value = 0.5f;
    float dragStartValue = 0.0f;
    float rawValue = 0.5f;
    float paintedValue = -1.0f;
    int dragStartY = 0;
    bool dragging = false;
};
} // namespace tonewell::face
