#pragma once

#include "face/Spring.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tonewell::face
{
// A round lit key that springs when pressed. A toggling key flips its lit state on a click
// released inside it; another calls `onClick`. A release outside only springs it back.
// Disabled keys draw at 30 % and ignore presses. `setLit` (the parameter binding) never
// calls back. The 60 Hz timer runs only while a spring moves. Message thread.
class PushButton : public juce::Component, public juce::Timer
{
public:
    explicit PushButton (juce::String label);
    ~PushButton() override;

    const juce::String label;
    bool toggles = true;
    std::function<void (juce::Graphics&, juce::Rectangle<float>, bool on, float lit)> painter;
    std::function<void (bool)> onToggle;
    std::function<void()> onClick, onPopup;
    std::function<void (bool)> onHover;

    void setLit (bool lit);
    bool isLit() const noexcept { return lit; }
    // Held down by the pointer (a press that began on the key and has not been released).
    bool isPressed() const noexcept { return pressed; }
    const Spring& pressSpring() const noexcept { return press; }
    const Spring& litSpring() const noexcept { return light; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void enablementChanged() override;
    void paint (juce::Graphics&) override;
    void timerCallback() override;

private:
    void aim();

    bool lit = false;
    bool pressed = false;
    Spring press { 1800.0f, 46.0f };
    Spring light { 600.0f, 50.0f };
};
} // namespace tonewell::face
