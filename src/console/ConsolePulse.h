#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace tonewell::face
{
// A timer that calls its function on every tick while the function is set. Message thread.
class ConsolePulse : public juce::Timer
{
public:
    ConsolePulse() = default;
    ~ConsolePulse() override;

    std::function<void()> onTick;

    void timerCallback() override;
};
} // namespace tonewell::face
