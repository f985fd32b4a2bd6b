/*
 * Compares the times of timer ticks and display frames, and restarts the timer from a frame once
 * they have drifted into separate messages.
 */
#include "face/FrameLock.h"

#include <cmath>

namespace tonewell::face
{
// The frame attachment is the last member, so it is built after the state its callback uses and
// destroyed before it.
FrameLock::FrameLock (juce::Component& shown, juce::Timer& t, std::function<double()> c, std::function<void (int)> r)
    : timer (t), clock (std::move (c)), restart (std::move (r)), frames (&shown, [this] { frame(); })
{
    if (! restart)
        restart = [this] (int periodMs) { timer.startTimer (periodMs); };
}

double FrameLock::now() const
{
    return clock ? clock() : juce::Time::getMillisecondCounterHiRes();
}

void FrameLock::ticked()
{
    lastTick = now();
    if (awaiting && lastTick - lastFrame < sameMessageMs)
    {
        awaiting = false;
        misses = 0;
    }
}

// The tolerance is 15 percent but at least 1.5 ms: 4.95 ms for a period of 33.
bool FrameLock::framesMatchPeriod (int periodMs) const
{
    // Smoothed: one late frame neither makes nor breaks a match.
    return meanGap > 0.0 && std::abs (meanGap - periodMs) < std::max (1.5, 0.15 * periodMs);
}

void FrameLock::frame()
{
    const double t = now();
    if (lastFrame >= 0.0)
    {
        const double gap = t - lastFrame;
        meanGap = meanGap < 0.0 ? gap : 0.8 * meanGap + 0.2 * gap;
    }
    lastFrame = t;

    // This judges the previous frame, whose tick may have come after it. With no ticks, the first
    // frame sets awaiting, the second counts one miss and the third two, which allows a restart.
    if (awaiting)
        ++misses;
    awaiting = ! (lastTick >= 0.0 && t - lastTick < sameMessageMs);
    if (! awaiting)
        misses = 0;

    const int period = timer.getTimerInterval();
    if (misses >= 2 && timer.isTimerRunning() && framesMatchPeriod (period))
    {
        restart (period);
        misses = 0;
        awaiting = false;
        ++restartCount;
    }
}
} // namespace tonewell::face
