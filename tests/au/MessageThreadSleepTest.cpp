// JUCE's plug-in message thread asleep until there is work: messages and timers still reach
// it, it no longer turns its loop a thousand times a second, it stops when told to, and a
// host's thread serving the loop in its place is never held.
#include "au/MessageThreadSleep.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
using tonewell::au::MessageThreadSleep;

// What JUCE runs in a plug-in while no host loop serves it: the same name, the same loop.
class PluginMessageThread final : public juce::Thread
{
public:
    PluginMessageThread() : juce::Thread (MessageThreadSleep::juceThreadName) {}

    void run() override
    {
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
        started.signal();
        while (! threadShouldExit())
        {
            ++turns;
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
        }
    }

    std::atomic<long> turns { 0 };
    juce::WaitableEvent started;
};

// Runs `work` on the message thread and waits until it has run.
bool runOnMessageThread (std::function<void()> work)
{
    auto done = std::make_shared<juce::WaitableEvent>();
    juce::MessageManager::callAsync ([done, work] {
        work();
        done->signal();
    });
    return done->wait (10000);
}

// The loop's turns while nothing is posted for a fifth of a second.
long idleTurns (const PluginMessageThread& thread)
{
    const long before = thread.turns.load();
    std::this_thread::sleep_for (std::chrono::milliseconds (200));
    return thread.turns.load() - before;
}

class MessageThreadSleepTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        startLoop();
        MessageThreadSleep::install();
        // Messages run in order: once this one has, the sleep is installed.
        ASSERT_TRUE (runOnMessageThread ([] {}));
        ASSERT_NE (MessageThreadSleep::getInstanceWithoutCreating(), nullptr);
    }

    void TearDown() override
    {
        stopLoop();
        MessageThreadSleep::deleteInstance();
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    }

    void startLoop()
    {
        loop = std::make_unique<PluginMessageThread>();
        loop->startThread();
        ASSERT_TRUE (loop->started.wait (10000));
    }

    void stopLoop()
    {
        if (loop != nullptr)
        {
            EXPECT_TRUE (loop->stopThread (10000));
        }
        loop.reset();
    }

    std::unique_ptr<PluginMessageThread> loop;
};

TEST_F (MessageThreadSleepTest, MessagesAndTimersArriveWhileTheLoopSleeps)
{
    // A thousand-turn-a-second loop makes about two hundred turns here; the sleeping one a
    // few (its longest wait is a tenth of a second).
    EXPECT_LT (idleTurns (*loop), 30);

    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE (runOnMessageThread ([] {}));

    struct Ticks final : juce::Timer
    {
        void timerCallback() override
        {
            if (++count == 3)
                three.signal();
        }
        std::atomic<int> count { 0 };
        juce::WaitableEvent three;
    } ticks;
    ASSERT_TRUE (runOnMessageThread ([&] { ticks.startTimer (20); }));
    EXPECT_TRUE (ticks.three.wait (10000));
    ASSERT_TRUE (runOnMessageThread ([&] { ticks.stopTimer(); }));
    EXPECT_LT (idleTurns (*loop), 30);
}

TEST_F (MessageThreadSleepTest, AHostsLoopIsNeverHeldAndTheSleepComesBackAfterIt)
{
    // As when a host's editor loop takes over: JUCE stops its thread and the host's thread
    // serves the loop, dispatching until nothing is ready.
    stopLoop();
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    bool ran = false;
    juce::MessageManager::callAsync ([&ran] { ran = true; });
    int dispatches = 0;
    while (juce::dispatchNextMessageOnSystemQueue (true) && dispatches < 20)
        ++dispatches;
    EXPECT_TRUE (ran);
    EXPECT_LT (dispatches, 20) << "the host's loop was kept busy";
    EXPECT_FALSE (juce::dispatchNextMessageOnSystemQueue (true));

    // JUCE's thread serves the loop again: within a few of the sleep's checks it sleeps again.
    startLoop();
    bool asleep = false;
    for (int i = 0; i < 25 && ! asleep; ++i)
        asleep = idleTurns (*loop) < 30 && idleTurns (*loop) < 30;
    EXPECT_TRUE (asleep);
    EXPECT_TRUE (runOnMessageThread ([] {}));
}
} // namespace
