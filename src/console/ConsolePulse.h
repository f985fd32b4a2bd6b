#pragma once

#include "face/FrameLock.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace tonewell::face
{
// A timer that calls its function on every tick while the function is set. Once `lockTo` a
// component on screen, it falls due with that window's display frames when they come at its
// period (FrameLock). Message thread.
class ConsolePulse : public juce::Timer
{
public:
    ConsolePulse() = default;
    ~ConsolePulse() override;

    std::function<void()> onTick;

    void lockTo (juce::Component& shown);
    const FrameLock* frameLock() const { return lock.get(); }

    void timerCallback() override;

private:
    std::unique_ptr<FrameLock> lock;
};
} // namespace tonewell::face
