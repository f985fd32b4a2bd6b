#include "processor/BlockWatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
using tonewell::BlockWatch;

// A host's audio thread: before each block it hands the plug-in what was queued, then
// the block runs, then the thread waits for the next period.
struct Host
{
    BlockWatch watch;
    std::atomic<int> queued { -1 }, taken { 0 };
    std::atomic<bool> running { true };
    std::thread audio { [this] {
        while (running.load())
        {
            taken.store (queued.load());
            {
                const BlockWatch::Scope block (watch);
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    } };

    ~Host()
    {
        running = false;
        audio.join();
    }
};
} // namespace

// What the host queued before asking has been taken by a block once the wait returns.
TEST (BlockWatch, AWaitReturnsOnceABlockHasTakenWhatWasQueuedBeforeIt)
{
    Host host;
    // Taken twice: the block after the first take has ended, so the blocks are seen running.
    for (const int start : { -1, -2 })
    {
        host.queued = start;
        while (host.taken.load() != start)
            std::this_thread::yield();
    }
    for (int value = 1; value <= 20; ++value)
    {
        host.queued = value;
        // A stalled audio thread may outlast the wait, which then says so: ask again.
        while (! host.watch.awaitNextBlock())
            ;
        EXPECT_EQ (host.taken.load(), value);
    }
}

// No block to wait for: none ran yet, or the caller is the thread that runs them.
TEST (BlockWatch, NothingIsAwaitedWhenNoBlockIsDue)
{
    BlockWatch watch;
    std::thread ([&] { EXPECT_TRUE (watch.awaitNextBlock()); }).join();
    for (int i = 0; i < 3; ++i)
    {
        const BlockWatch::Scope block (watch);
        EXPECT_TRUE (watch.awaitNextBlock()) << "asked on the audio thread itself";
    }
}
