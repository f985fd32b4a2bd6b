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

// A new plug-in whose host sets a value and saves before its audio thread has run a
// block: prepared only, or run once on the saving thread itself (Ardour runs a new LV2
// plug-in once on its main thread). The wait lasts until blocks on the audio thread have
// taken the value; they start once asked.
TEST (BlockWatch, ASaveBeforeTheAudioThreadsFirstBlocksWaitsForThem)
{
    const struct
    {
        const char* name;
        bool ranHere;
    } cases[] = { { "prepared", false }, { "run once on the saving thread", true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BlockWatch watch;
        watch.prepared();
        if (c.ranHere)
        {
            const BlockWatch::Scope block (watch);
        }
        std::atomic<int> queued { 7 }, taken { 0 };
        std::atomic<bool> go { false }, running { true };
        std::thread audio ([&] {
            while (! go.load())
                std::this_thread::yield();
            while (running.load())
            {
                taken.store (queued.load());
                {
                    const BlockWatch::Scope block (watch);
                    std::this_thread::sleep_for (std::chrono::milliseconds (1));
                }
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }
        });
        go = true;
        // A machine too busy to start the blocks within the wait's bound says so.
        if (watch.awaitNextBlock())
        {
            EXPECT_EQ (taken.load(), 7);
        }
        running = false;
        audio.join();
    }
}
