#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tonewell::face
{
class ArtKnob;

// A thin lit ring around a knob: a dark track, an arc that follows the knob's value over
// 270 degrees and a glow that blooms while the knob is touched and fades one second after
// release. Ignores clicks; repaints on its 30 Hz tick only when the glow moves or the value
// moves by more than 0.0001. Must not outlive its knob. Message thread.
class KnobRing : public juce::Component, public juce::Timer
{
public:
    KnobRing (ArtKnob& knob, juce::Colour colour, juce::Point<float> centre, float radius, float thickness);
    ~KnobRing() override;

    // Whether the knob is touched now; the mouse sources when empty (tests inject it).
    std::function<bool()> touchedNow;
    std::function<double()> clock; // milliseconds; the high-resolution counter when empty

    float glowLevel() const noexcept { return glow; }
    float shownValue() const noexcept { return shown; }

    void paint (juce::Graphics&) override;
    void timerCallback() override;

private:
    bool isTouched() const;

    juce::Colour colour;
    ArtKnob* knob;
    float radius, thickness;
    float shown = -1.0f;
    float glow = 0.0f, target = 0.0f, speed = 0.0f;
    float stiffness = 40.0f, damping = 13.0f;
    double releasedAt = 0.0;
    bool touched = false;
};
} // namespace tonewell::face
