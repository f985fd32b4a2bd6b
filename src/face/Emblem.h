#pragma once

#include "face/Spring.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tonewell::face
{
// The console's clickable maker's mark: invisible until hovered, it lights with a spring
// and reports a click inside the mark's outline; clicks outside the outline reach the face
// below. The lit image is rendered once per pixel scale. Message thread.
class Emblem : public juce::Component, public juce::Timer
{
public:
    Emblem();
    ~Emblem() override;

    std::function<void()> onClick;
    juce::Path hitOutline;          // the mark's outline, parent (face) coordinates
    juce::Rectangle<float> markBox; // the mark's rectangle, face coordinates
    juce::Colour glowColour;        // alpha 0 selects the plain lit mark

    // The glowing lit mark for a pixel scale; null without a glow colour or a mark. Reused
    // while the scale stays within 0.001.
    juce::Image render (float scale);
    void clearRender() { cached = {}; cachedScale = 0.0f; }
    const Spring& litSpring() const noexcept { return lit; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool hitTest (int x, int y) override;
    void paint (juce::Graphics&) override;
    void timerCallback() override;

private:
    Spring lit { 220.0f, 30.0f };
    juce::Image cached;
    float cachedScale = 0.0f;
};
} // namespace tonewell::face
