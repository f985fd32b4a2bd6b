#pragma once

#include "mossden/KeptImage.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tonewell::mossden
{
// A critically damped value stepped at a fixed 1/60 s, as the cockpit's springs are.
struct Spring
{
    float value = 0, target = 0, velocity = 0;
    float stiffness, damping;
    // One step; true once it has settled on its target.
    bool step();
};

// The turbo switch under a flip-up guard. The first click lifts the guard; clicks below the
// lifted guard toggle the switch; a click on the lifted guard lowers it and turns the switch
// off. The three pictures (closed, open, on) share the fit of the open guard's visible
// pixels and cross-fade as the cover and the light move. Message thread.
class GuardButton : public juce::Component,
                    public juce::Timer
{
public:
    // The pictures must outlive the button; any may be null.
    GuardButton (const juce::Image& closed, const juce::Image& open, const juce::Image& on);
    ~GuardButton() override;

    // A click changed the switch (not called when the owner mirrors a parameter).
    std::function<void (bool)> onChange;
    // A popup click (right button or control key); when empty such clicks act as clicks.
    std::function<void (const juce::MouseEvent&)> onPopup;

    // Mirrors the switch from outside: on lifts the guard and lights it, off lowers it.
    void show (bool on);

    bool isOpen() const noexcept { return open; }
    bool isOn() const noexcept { return on; }
    const Spring& cover() const noexcept { return coverSpring; }
    const Spring& light() const noexcept { return lightSpring; }
    // The lifted guard's band: clicks above this y close the guard.
    float bandBottom() const;

    void mouseDown (const juce::MouseEvent& e) override;
    void enablementChanged() override;
    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    // Settled, one picture shows whole: it is drawn once per picture, pixel scale and size
    // and copied after that; moving, the layers are drawn as they fade.
    KeptImage settled;

private:
    bool enabledAll() const;
    void drawLayer (juce::Graphics& g, const juce::Image& picture, float opacity, juce::Rectangle<float> frame) const;

    const juce::Image &closedArt, &openArt, &onArt;
    bool open = false, on = false;
    Spring coverSpring { 0, 0, 0, 700, 40 };
    Spring lightSpring { 0, 0, 0, 900, 60 };
};
} // namespace tonewell::mossden
