#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tonewell::face
{
// A light that shows a level, holding each peak for `hold` ms and fading it over `fade` ms.
// Shows art at the light level, or without art a drawn lamp of `diameter` in `colour`.
// Ignores clicks; a 30 Hz timer reads the level for its whole life. Message thread.
class Lamp : public juce::Component, public juce::Timer
{
public:
    Lamp (const juce::Image& art, std::function<float()> level, double holdMs, double fadeMs);
    Lamp (juce::Image&&, std::function<float()>, double, double) = delete; // the art must outlive the lamp
    ~Lamp() override;

    float diameter = 0.0f;
    juce::Colour colour;
    std::function<double()> clock; // milliseconds; the high-resolution counter when empty

    float shownLevel() const noexcept { return shown; }

    void paint (juce::Graphics&) override;
    void timerCallback() override;

private:
    const juce::Image& art;
    std::function<float()> level;
    double hold, fade;
    float held = 0.0f;
    float shown = 0.0f;
    double holdStart = 0.0;
};
} // namespace tonewell::face
