#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tonewell::brasslark
{
// A large glowing speed number with "KM/H" under it. Polls its speed source ten times a
// second and repaints only when the rounded speed changes. Transparent, takes no clicks.
// Message thread.
class SpeedHud : public juce::Component,
                 private juce::Timer
{
public:
    SpeedHud();
    ~SpeedHud() override;

    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    std::function<float()> speed;
    int shownSpeed = -1;
};
} // namespace tonewell::brasslark
