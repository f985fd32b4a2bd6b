/*
 * Each tick tells the frame lock first, when `lockTo` has made one, and then calls the owner's
 * function.
 */
#include "console/ConsolePulse.h"

namespace tonewell::face
{
ConsolePulse::~ConsolePulse()
{
    stopTimer();
}

void ConsolePulse::lockTo (juce::Component& shown)
{
    lock = std::make_unique<FrameLock> (shown, *this);
}

void ConsolePulse::timerCallback()
{
    if (lock != nullptr)
        lock->ticked();
    if (onTick)
        onTick();
}
} // namespace tonewell::face
