// Timers of one period, started one by one across a face, restarted together: from then on
// they fall due in the same message.
#include "face/TimerPhase.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tonewell::face
{
namespace
{
struct Ticking : juce::Component, juce::Timer
{
    std::vector<double> times;
    void timerCallback() override { times.push_back (juce::Time::getMillisecondCounterHiRes()); }
};

void runFor (int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}
} // namespace

TEST (TimerPhase, TimersOfOnePeriodFallDueTogether)
{
    juce::Component root, panel;
    root.addChildComponent (panel);
    std::vector<std::unique_ptr<Ticking>> frames;
    for (int i = 0; i < 3; ++i)
    {
        frames.push_back (std::make_unique<Ticking>());
        (i == 0 ? root : panel).addChildComponent (*frames.back());
        frames.back()->startTimer (33);
        runFor (11); // a third of a period apart
    }
    Ticking slow, stopped;
    panel.addChildComponent (slow);
    panel.addChildComponent (stopped);
    slow.startTimer (100);

    EXPECT_EQ (alignTimers (root, 33), 3);
    EXPECT_EQ (slow.getTimerInterval(), 100) << "other periods are left alone";
    EXPECT_FALSE (stopped.isTimerRunning()) << "a stopped timer stays stopped";

    for (auto& f : frames)
        f->times.clear();
    runFor (400);
    const size_t rounds = std::min ({ frames[0]->times.size(), frames[1]->times.size(), frames[2]->times.size() });
    ASSERT_GE (rounds, 5u);
    for (size_t r = 0; r < rounds; ++r)
    {
        const double first = std::min ({ frames[0]->times[r], frames[1]->times[r], frames[2]->times[r] });
        const double last = std::max ({ frames[0]->times[r], frames[1]->times[r], frames[2]->times[r] });
        EXPECT_LT (last - first, 5.0) << "round " << r << ": one message, not three 11 ms apart";
    }
}
} // namespace tonewell::face
