#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tonewell::face
{
// Keeps a running timer falling due in the same message as the display frames of a
// component's window while the frames come at the timer's own period. A Linux window ticks
// its frames from a JUCE timer of its own (100 Hz where the display names no rate): a timer
// of that period started at another moment wakes the message thread a second time every
// period. When two frames in a row passed without the timer in their message, the timer is
// restarted from inside a frame; timers of one period restarted together stay together
// until the window's frame timer is restarted (the window moved or was resized), and then
// the lock restarts the timer once more. The timer calls `ticked` from its callback. Frames
// of another period leave the timer alone. Message thread.
class FrameLock
{
public:
    // `clock`: milliseconds of a monotonic clock; empty for JUCE's high-resolution counter.
    // `restart`: starts the timer afresh at the period given; empty for the timer's own
    // startTimer (tests stand in for it to see when the lock restarts).
    FrameLock (juce::Component& shown, juce::Timer& timer, std::function<double()> clock = {},
               std::function<void (int periodMs)> restart = {});

    // The timer ran now.
    void ticked();
    // A display frame came now (the window's frame callback; tests call it directly).
    void frame();

    int restarts() const { return restartCount; }

    // Two callbacks this close together ran in the same message.
    static constexpr double sameMessageMs = 1.0;

private:
    double now() const;
    bool framesMatchPeriod (int periodMs) const;

    juce::Timer& timer;
    std::function<double()> clock;
    std::function<void (int)> restart;
    double lastFrame = -1.0, lastTick = -1.0, meanGap = -1.0;
    bool awaiting = false; // the last frame's message has not seen the timer yet
    int misses = 0, restartCount = 0;
    juce::VBlankAttachment frames;
};
} // namespace tonewell::face
