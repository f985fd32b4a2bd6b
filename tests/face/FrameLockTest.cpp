// A timer kept falling due in the same message as its window's display frames.
#include "face/FrameLock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace tonewell::face
{
namespace
{
struct Idle : juce::Timer
{
    void timerCallback() override {}
};

// Scripted frames and ticks on a clock of our own: frames every `frameGap` ms; the timer
// ticks every `period` ms, `offset` ms after a frame (negative: before it), and once the lock
// restarts it, `lockedOffset` ms after the frame it was restarted in.
struct Script
{
    const char* name;
    int period;
    double frameGap, offset, lockedOffset;
    bool running;
    int restarts;
};

int run (const Script& s)
{
    juce::Component shown;
    Idle timer;
    if (s.running)
        timer.startTimer (s.period);
    double now = 0.0;
    FrameLock lock (shown, timer, [&now] { return now; });

    double nextTick = 1000.0 + s.offset;
    for (double frame = 1000.0; frame < 1400.0; frame += s.frameGap)
    {
        // Ticks due before this frame's message, then the frame, then ticks in its message.
        const auto tickUpTo = [&] (double end, bool inclusive) {
            while (s.running && (nextTick < end || (inclusive && nextTick == end)))
            {
                now = nextTick;
                lock.ticked();
                nextTick += s.period;
            }
        };
        tickUpTo (frame, false);
        now = frame;
        const int before = lock.restarts();
        lock.frame();
        if (lock.restarts() != before)
            nextTick = frame + s.lockedOffset; // restarted here: it now falls due with the frames
        tickUpTo (frame + 0.5, true);
    }
    return lock.restarts();
}
} // namespace

TEST (FrameLock, RestartsATimerOnlyWhenItMissesFramesOfItsOwnPeriod)
{
    const Script scripts[] = {
        { "own message 4 ms after each frame", 10, 10.0, 4.0, 0.1, true, 1 },
        { "own message 6 ms before each frame", 10, 10.0, -6.0, 0.1, true, 1 },
        { "in the frame's message, after the frame", 10, 10.0, 0.1, 0.1, true, 0 },
        { "in the frame's message, before the frame", 10, 10.0, -0.1, 0.1, true, 0 },
        { "frames of another period", 10, 16.0, 4.0, 0.1, true, 0 },
        { "a 60 Hz timer and display", 16, 16.0, 7.0, 0.1, true, 1 },
        { "a stopped timer", 10, 10.0, 4.0, 0.1, false, 0 },
    };
    for (const auto& s : scripts)
        EXPECT_EQ (run (s), s.restarts) << s.name;
}

TEST (FrameLock, ARestartKeepsTheTimerRunningAtItsPeriod)
{
    juce::Component shown;
    Idle timer;
    timer.startTimer (10);
    double now = 0.0;
    FrameLock lock (shown, timer, [&now] { return now; });
    for (int k = 0; k < 4; ++k)
    {
        now = 10.0 * k;
        lock.frame();
        now += 4.0;
        lock.ticked();
    }
    ASSERT_EQ (lock.restarts(), 1);
    EXPECT_TRUE (timer.isTimerRunning());
    EXPECT_EQ (timer.getTimerInterval(), 10);
}

namespace
{
struct LockTicking : juce::Timer
{
    std::unique_ptr<FrameLock> lock;
    std::vector<double> times;
    void timerCallback() override
    {
        times.push_back (juce::Time::getMillisecondCounterHiRes());
        if (lock != nullptr)
            lock->ticked();
    }
};

// Whether nearly every gap between display frames is within a fifth of the period.
bool framesCameSteadily (const std::vector<double>& frames, int period)
{
    if (frames.size() < 10)
        return false;
    int uneven = 0;
    for (size_t i = 1; i < frames.size(); ++i)
        if (std::abs (frames[i] - frames[i - 1] - period) > 0.2 * period)
            ++uneven;
    return uneven <= (int) frames.size() / 10;
}
} // namespace

// On a real window: a timer started between two frames ends up in the frames' messages.
TEST (FrameLock, OnScreenTheTimerJoinsTheFramesMessages)
{
    juce::Component window;
    window.setSize (120, 80);
    window.addToDesktop (0);
    window.setVisible (true);
    std::vector<double> frames;
    juce::VBlankAttachment watch (&window, [&frames] { frames.push_back (juce::Time::getMillisecondCounterHiRes()); });
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    if (frames.size() < 10)
        GTEST_SKIP() << "no display frames";
    std::vector<double> gaps;
    for (size_t i = frames.size() - 9; i < frames.size(); ++i)
        gaps.push_back (frames[i] - frames[i - 1]);
    std::nth_element (gaps.begin(), gaps.begin() + 4, gaps.end());
    const int period = (int) std::lround (gaps[4]);

    LockTicking timer;
    // Started 40 % of a period after a frame.
    juce::Timer::callAfterDelay (std::max (1, (int) (0.4 * period)), [&timer, &window, period] {
        timer.lock = std::make_unique<FrameLock> (window, timer);
        timer.startTimer (period);
    });
    frames.clear();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (40 * period);
    ASSERT_NE (timer.lock, nullptr);
    const bool steadyAtFirst = framesCameSteadily (frames, period);
    const int restartsAtFirst = timer.lock->restarts();

    frames.clear();
    timer.times.clear();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30 * period);
    // The lock never restarts the timer so often that it stops ticking at its period.
    ASSERT_GE (timer.times.size(), 10u);
    EXPECT_LE (timer.lock->restarts(), 36); // at most one restart per two frames of the 70
    // On a busy machine the frames and the timer land in separate messages whatever the lock
    // does: only a run whose frames came steadily can judge whether they joined.
    if (! steadyAtFirst || ! framesCameSteadily (frames, period))
    {
        timer.stopTimer();
        window.removeFromDesktop();
        GTEST_SKIP() << "the display frames did not come steadily (a busy machine)";
    }
    EXPECT_GE (restartsAtFirst, 1);
    int together = 0;
    for (double t : timer.times)
        if (std::any_of (frames.begin(), frames.end(), [t] (double f) { return std::abs (f - t) < FrameLock::sameMessageMs; }))
            ++together;
    EXPECT_GE (together, (int) (0.8 * (double) timer.times.size())) << "ticks in a frame's message, of " << timer.times.size();
    timer.stopTimer();
    window.removeFromDesktop();
}
} // namespace tonewell::face
