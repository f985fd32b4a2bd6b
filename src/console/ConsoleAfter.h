#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace tonewell::face
{
// A one-shot: when the timer fires it stops itself, then calls its function. Restarting it
// before it fires moves the moment. Message thread.
class ConsoleAfter : public juce::Timer
{
public:
    ConsoleAfter() = default;
    ~ConsoleAfter() override;

    std::function<void()> onTick;

    void timerCallback() override;
};
} // namespace tonewell::face
