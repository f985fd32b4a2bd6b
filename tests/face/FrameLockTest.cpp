// A timer kept falling due in the same message as its window's display frames.
#include "face/FrameLock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace tonewell::face
{
namespace
{
struct Idle : juce::Timer
{
    void timerCallback() override {}
};

// Two callbacks this close together were run by one message of the timer thread.
constexpr double oneMessageMs = 1.0;
// Where a tick falling due with a frame lands: just after it in the same message.
constexpr double tie = 0.1;

std::vector<double> steady (double from, double to, double gap)
{
    std::vector<double> frames;
    for (double t = from; t < to; t += gap)
        frames.push_back (t);
    return frames;
}

// Every frame from `from` on comes `by` ms later than it would have (the window's frame
// timer restarted at another phase).
std::vector<double> shifted (std::vector<double> frames, double from, double by)
{
    for (auto& f : frames)
        if (f >= from)
            f += by;
    return frames;
}

// The frames from `from` up to `to` never come (the window hidden, a frame dropped).
std::vector<double> dropped (std::vector<double> frames, double from, double to)
{
    frames.erase (std::remove_if (frames.begin(), frames.end(), [from, to] (double f) { return f >= from && f < to; }), frames.end());
    return frames;
}

// One frame, the first from `at` on, comes `by` ms late; those after it come on time.
std::vector<double> late (std::vector<double> frames, double at, double by)
{
    for (auto& f : frames)
        if (f >= at)
        {
            f += by;
            break;
        }
    return frames;
}

std::vector<double> joined (std::vector<double> a, const std::vector<double>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

// A message thread on a clock of our own: the window's frames come at the listed times and
// the timer ticks at its period from its first tick. A restart inside a frame puts the next
// tick one period after that frame, where the next frame falls due too (just after it, or
// before it: `restartTie`). The timer's owner may start it afresh at another period or stop
// it (`periodChanges`: time, period or 0).
struct Scene
{
    Scene (std::vector<double> f, int p, double first, std::vector<std::pair<double, int>> changes = {}, double tieAfterRestart = tie)
        : frames (std::move (f)), period (p), firstTick (first), periodChanges (std::move (changes)), restartTie (tieAfterRestart)
    {
    }

    std::vector<double> frames;
    int period;       // 0: the timer is not running
    double firstTick; // when the timer's first tick falls
    std::vector<std::pair<double, int>> periodChanges;
    double restartTie; // where a restarted tick lands beside its frame
};

struct Outcome
{
    int restarts = 0;
    int counted = 0;             // restarts the lock reports
    int restartsAfter = 0;       // from `judgeFrom` on
    int ticksJudged = 0;         // ticks from `judgeFrom` on
    int ticksWithAFrame = 0;     // of those, ticks in a frame's message
    int periodAtEnd = 0;
    bool runningAtEnd = false;
};

bool sharesAMessage (double tick, const std::vector<double>& frames)
{
    for (double f : frames)
        if (std::abs (f - tick) < oneMessageMs)
            return true;
    return false;
}

Outcome play (const Scene& scene, double judgeFrom)
{
    juce::Component shown;
    Idle timer;
    if (scene.period > 0)
        timer.startTimer (scene.period);
    double now = 0.0;
    int restarts = 0; // as the timer saw them
    FrameLock lock (shown, timer, [&now] { return now; }, [&timer, &restarts] (int periodMs) {
        timer.startTimer (periodMs);
        ++restarts;
    });

    const double end = scene.frames.empty() ? 0.0 : scene.frames.back() + 1.0;
    double nextTick = scene.firstTick;
    size_t nextFrame = 0, nextChange = 0;
    std::vector<double> ticks;
    int restartsBefore = 0;
    for (;;)
    {
        const double frameAt = nextFrame < scene.frames.size() ? scene.frames[nextFrame] : INFINITY;
        const double changeAt = nextChange < scene.periodChanges.size() ? scene.periodChanges[nextChange].first : INFINITY;
        const double tickAt = timer.isTimerRunning() && nextTick < end ? nextTick : INFINITY;
        if (std::isinf (frameAt) && std::isinf (changeAt) && std::isinf (tickAt))
            break;
        if (changeAt <= frameAt && changeAt <= tickAt)
        {
            now = changeAt;
            if (const int period = scene.periodChanges[nextChange++].second; period > 0)
                timer.startTimer (period);
            else
                timer.stopTimer();
            nextTick = now + timer.getTimerInterval();
        }
        else if (frameAt <= tickAt)
        {
            now = frameAt;
            ++nextFrame;
            const int before = restarts;
            lock.frame();
            if (restarts != before)
                nextTick = now + timer.getTimerInterval() + scene.restartTie;
            if (now < judgeFrom)
                restartsBefore = restarts;
        }
        else
        {
            now = tickAt;
            lock.ticked();
            ticks.push_back (now);
            nextTick += timer.getTimerInterval();
        }
    }

    Outcome o;
    o.restarts = restarts;
    o.counted = lock.restarts();
    o.restartsAfter = o.restarts - restartsBefore;
    for (double t : ticks)
        if (t >= judgeFrom)
        {
            ++o.ticksJudged;
            o.ticksWithAFrame += sharesAMessage (t, scene.frames) ? 1 : 0;
        }
    o.periodAtEnd = timer.getTimerInterval();
    o.runningAtEnd = timer.isTimerRunning();
    return o;
}

std::string phaseName (int period, double offset)
{
    return std::to_string (period) + " ms timer, first tick " + std::to_string (offset) + " ms after a frame";
}
} // namespace

// Wherever in the frame period the timer was started, it ends up ticking in the frames'
// messages, after one restart at most and none when it already ticked there.
TEST (FrameLock, ATimerStartedAtAnyPhaseJoinsFramesOfItsPeriod)
{
    for (int period : { 10, 16 })
        for (double offset = 0.25; offset < period; offset += 0.5)
        {
            // Two frames missed, a restart in the third: every tick after that frame joins.
            const Outcome o = play ({ steady (1000.0, 1600.0, period), period, 1000.0 + offset }, 1000.0 + 2 * period + 0.5);
            const bool together = offset < oneMessageMs || offset > period - oneMessageMs;
            SCOPED_TRACE (phaseName (period, offset));
            EXPECT_EQ (o.restarts, together ? 0 : 1);
            EXPECT_EQ (o.counted, o.restarts);
            EXPECT_GT (o.ticksJudged, 0);
            EXPECT_EQ (o.ticksWithAFrame, o.ticksJudged);
            EXPECT_TRUE (o.runningAtEnd);
            EXPECT_EQ (o.periodAtEnd, period);
        }
}

// What the frames and the timer's owner do to a 10 ms timer on a 100 Hz window. Ticks from
// `judgeFrom` on are judged: no restart happens from then on, and `apart` of them (-1: not
// judged, the periods differ) run in a message without a frame.
TEST (FrameLock, RestartsOnlyWhenFramesOfTheTimersPeriodKeepMissingIt)
{
    const auto frames100Hz = steady (1000.0, 2000.0, 10.0);
    const double inStep = 1000.0 + tie;
    struct Case
    {
        const char* name;
        Scene scene;
        int restarts;
        double judgeFrom;
        int apart;
    };
    const Case cases[] = {
        { "steady frames, the timer in its own message 4 ms after each", { frames100Hz, 10, 1004.0 }, 1, 1100.0, 0 },
        { "steady frames, the timer in its own message 6 ms before each", { frames100Hz, 10, 994.0 }, 1, 1100.0, 0 },
        { "steady frames, restarted ticks run just before the frames", { frames100Hz, 10, 1004.0, {}, -tie }, 1, 1100.0, 0 },
        { "steady frames, the timer already in their messages", { frames100Hz, 10, inStep }, 0, 1000.0, 0 },
        { "one frame 3 ms late", { late (frames100Hz, 1500.0, 3.0), 10, inStep }, 0, 1000.0, 1 },
        { "one frame 3 ms late, the timer out of step at first", { late (frames100Hz, 1500.0, 3.0), 10, 1004.0 }, 1, 1100.0, 1 },
        { "one frame missing", { dropped (frames100Hz, 1500.0, 1505.0), 10, inStep }, 0, 1000.0, 1 },
        { "the window hidden for 200 ms, shown again in step", { dropped (frames100Hz, 1300.0, 1500.0), 10, inStep }, 0, 1000.0, 20 },
        { "the window hidden for 200 ms, shown again out of step",
          { shifted (dropped (frames100Hz, 1300.0, 1500.0), 1500.0, 4.0), 10, inStep }, 1, 1700.0, 0 },
        { "the window's frame timer restarted 4 ms later", { shifted (frames100Hz, 1500.0, 4.0), 10, inStep }, 1, 1600.0, 0 },
        { "a timer never started", { frames100Hz, 0, 1004.0 }, 0, 0.0, -1 },
        { "the owner stops the timer", { frames100Hz, 10, 1004.0, { { 1015.0, 0 } } }, 0, 0.0, -1 },
        { "the owner stops the timer once it is in step", { frames100Hz, 10, 1004.0, { { 1503.0, 0 } } }, 1, 1503.0, -1 },
        { "frames of another period (60 Hz)", { steady (1000.0, 2000.0, 16.0), 10, 1004.0 }, 0, 0.0, -1 },
        { "60 Hz frames, one of them 6 ms early", { shifted (steady (1000.0, 2000.0, 16.0), 1500.0, -6.0), 10, 1004.0 }, 0, 0.0, -1 },
        { "the display goes from 100 Hz to 60 Hz",
          { joined (steady (1000.0, 1500.0, 10.0), steady (1500.0, 2000.0, 16.0)), 10, 1004.0 }, 1, 1500.0, -1 },
        { "the owner starts the timer afresh at 16 ms", { frames100Hz, 10, 1004.0, { { 1503.0, 16 } } }, 1, 1503.0, -1 },
        { "the owner starts a 16 ms timer afresh at 10 ms", { frames100Hz, 16, 1004.0, { { 1503.0, 10 } } }, 1, 1600.0, 0 },
        { "the owner starts the timer afresh at 10 ms, out of step", { frames100Hz, 10, inStep, { { 1503.0, 10 } } }, 1, 1600.0, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const Outcome o = play (c.scene, c.judgeFrom);
        EXPECT_EQ (o.restarts, c.restarts);
        EXPECT_EQ (o.counted, o.restarts);
        EXPECT_EQ (o.restartsAfter, 0);
        if (c.apart >= 0)
        {
            EXPECT_GT (o.ticksJudged, 0);
            EXPECT_EQ (o.ticksJudged - o.ticksWithAFrame, c.apart);
        }
        // Whatever the lock did, the timer ticks on at the period its owner gave it, or stays stopped.
        const int period = c.scene.periodChanges.empty() ? c.scene.period : c.scene.periodChanges.back().second;
        EXPECT_EQ (o.runningAtEnd, period > 0);
        if (period > 0)
        {
            EXPECT_EQ (o.periodAtEnd, period);
        }
    }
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
// A clock that moves on one period each time it is read: every frame the window sends
// looks like a frame of the timer's period, whatever the machine's load.
struct FrameClock
{
    double period, now = 0.0;
    int reads = 0;
    double read()
    {
        ++reads;
        return now += period;
    }
};
} // namespace

// On a real window the lock hears the window's display frames: a running timer whose ticks
// never join them is restarted. The lock's clock is ours, so the machine's load cannot
// change what it sees; only how soon the frames come, and the wait is on them.
TEST (FrameLock, OnScreenTheLockHearsTheWindowsFrames)
{
    juce::Component window;
    window.setSize (120, 80);
    window.addToDesktop (0);
    window.setVisible (true);
    if (window.getPeer() == nullptr)
        GTEST_SKIP() << "no window on this display";

    Idle timer; // ticks without telling the lock: every frame is one the timer missed
    timer.startTimer (10);
    FrameClock clock { 10.0 };
    FrameLock lock (window, timer, [&clock] { return clock.read(); });

    // A frame timer of a shown window never stops; a minute covers any load.
    const auto deadline = juce::Time::getMillisecondCounter() + 60000;
    while (lock.restarts() == 0 && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    EXPECT_GE (clock.reads, 3) << "display frames heard";
    EXPECT_GE (lock.restarts(), 1);
    EXPECT_TRUE (timer.isTimerRunning());
    EXPECT_EQ (timer.getTimerInterval(), 10);
    timer.stopTimer();
    window.removeFromDesktop();
}
} // namespace tonewell::face
