// Timers of one period, started one by one across a face, restarted together from inside a
// timer's message as the faces do: from then on they fall due in the same message.
#include "face/TimerPhase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace tonewell::face
{
namespace
{
// Which message of the message thread a callback runs in: the number moves on once after
// every message that asked for it. JUCE's timer thread has one message of timers in flight
// at a time, posted after the last one ended, so a message posted from inside it runs
// before the next one: two ticks with one number ran in one message, however late.
struct MessageCount
{
    int now()
    {
        if (! asked)
        {
            asked = true;
            juce::MessageManager::callAsync ([this, alive = std::weak_ptr<int> (token)] {
                if (alive.expired())
                    return;
                ++number;
                asked = false;
            });
        }
        return number;
    }

    int number = 0;
    bool asked = false;
    std::shared_ptr<int> token = std::make_shared<int> (0);
};

struct Ticking : juce::Component, juce::Timer
{
    explicit Ticking (MessageCount& c) : count (c) {}
    void timerCallback() override { messages.push_back (count.now()); }
    MessageCount& count;
    std::vector<int> messages; // the message each tick ran in
};

// Runs `job` from inside a timer callback, as the faces align their timers: while that
// message runs, JUCE's timer thread waits for it and moves no timer's clock on.
struct InATimerMessage : juce::Timer
{
    std::function<void()> job;
    bool done = false;
    void timerCallback() override
    {
        stopTimer();
        job();
        done = true;
    }
};

void runFor (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

// Dispatches messages until `done` holds; false if it still does not after a minute.
bool runUntil (const std::function<bool()>& done)
{
    const auto deadline = juce::Time::getMillisecondCounter() + 60000;
    while (! done())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        runFor (10);
    }
    return true;
}

bool eachTicked (const std::vector<std::unique_ptr<Ticking>>& timers, size_t times)
{
    return std::all_of (timers.begin(), timers.end(), [times] (const auto& t) { return t->messages.size() >= times; });
}

// Whether the timers' ticks of each round ran in one message.
bool togetherEveryRound (const std::vector<std::unique_ptr<Ticking>>& timers, size_t rounds)
{
    for (size_t r = 0; r < rounds; ++r)
        for (const auto& t : timers)
            if (t->messages[r] != timers.front()->messages[r])
                return false;
    return true;
}
} // namespace

TEST (TimerPhase, TimersOfOnePeriodFallDueTogether)
{
    MessageCount count;
    juce::Component root, panel;
    root.addChildComponent (panel);
    std::vector<std::unique_ptr<Ticking>> frames;
    for (int i = 0; i < 3; ++i)
    {
        frames.push_back (std::make_unique<Ticking> (count));
        (i == 0 ? root : panel).addChildComponent (*frames.back());
    }
    // Started a third of a period apart. A loaded machine may stretch the pauses until the
    // three fall in step by chance, which would show nothing: then they start again.
    bool apart = false;
    for (int attempt = 0; attempt < 5 && ! apart; ++attempt)
    {
        for (auto& f : frames)
        {
            f->startTimer (33);
            runFor (11);
        }
        for (auto& f : frames)
            f->messages.clear();
        ASSERT_TRUE (runUntil ([&frames] { return eachTicked (frames, 3); }));
        apart = ! togetherEveryRound (frames, 3);
    }
    if (! apart)
        GTEST_SKIP() << "the timers fell in step before they were aligned, five times over";

    Ticking slow (count), stopped (count);
    panel.addChildComponent (slow);
    panel.addChildComponent (stopped);
    slow.startTimer (100);

    int aligned = -1;
    InATimerMessage align;
    align.job = [&aligned, &root] { aligned = alignTimers (root, 33); };
    align.startTimer (1);
    ASSERT_TRUE (runUntil ([&align] { return align.done; }));
    EXPECT_EQ (aligned, 3);
    EXPECT_EQ (slow.getTimerInterval(), 100) << "other periods are left alone";
    EXPECT_FALSE (stopped.isTimerRunning()) << "a stopped timer stays stopped";

    for (auto& f : frames)
        f->messages.clear();
    const size_t rounds = 6;
    ASSERT_TRUE (runUntil ([&frames] { return eachTicked (frames, rounds); }));
    for (size_t r = 0; r < rounds; ++r)
        EXPECT_TRUE (frames[0]->messages[r] == frames[1]->messages[r] && frames[1]->messages[r] == frames[2]->messages[r])
            << "round " << r << ": one message, not three a third of a period apart";
    for (auto& f : frames)
        f->stopTimer();
    slow.stopTimer();
}
} // namespace tonewell::face
