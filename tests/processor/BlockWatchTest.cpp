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

// A plug-in its host ran once on the saving thread and prepared again, that is set and
// saved before the audio thread's first block (Ardour runs a new LV2 plug-in once on its
// main thread, then prepares it and saves there while the value waits for the audio
// thread's block). The wait lasts until blocks on the audio thread have taken the value;
// they start once asked.
TEST (BlockWatch, ASaveBeforeTheAudioThreadsFirstBlocksWaitsForThem)
{
    BlockWatch watch;
    watch.prepared();
    {
        const BlockWatch::Scope block (watch);
    }
    watch.prepared();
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

namespace
{
// The test's clock: it moves only when a case moves it, or by `step` on every read.
std::atomic<std::int64_t> fakeNanos { 1'000'000'000 };
std::atomic<std::int64_t> fakeStep { 0 };
std::atomic<int> fakeReads { 0 };

std::int64_t fakeClock() noexcept
{
    fakeReads.fetch_add (1);
    return fakeNanos.fetch_add (fakeStep.load());
}

constexpr std::int64_t ms = 1'000'000;

// Blocks every `interval` of the test's clock on a thread of their own, `count` of them.
void runBlocks (BlockWatch& watch, int count, std::int64_t interval)
{
    std::thread ([&] {
        for (int b = 0; b < count; ++b)
        {
            fakeNanos += interval;
            const BlockWatch::Scope block (watch);
        }
    }).join();
}
} // namespace

// A save waits for the blocks that take what the host queued whenever they are due (after
// a pause a busy host makes, or a prepare after one), and waits for none when none will
// come (released) or when the saving thread runs them itself. The clock is the test's:
// the blocks start once the save is seen waiting, or never.
TEST (BlockWatch, ASaveWaitsExactlyWhenBlocksAreDue)
{
    enum class Before
    {
        pausedThenPrepared,
        pausedLikeAHostAfterAnExport,
        released,
        ranOnTheSavingThread,
        preparedNeverRun,
        preparedTwiceNeverRun,
    };
    const struct
    {
        const char* name;
        Before before;
        bool blocksAreDue;
    } cases[] = {
        { "blocks, a pause of ten seconds, then a prepare", Before::pausedThenPrepared, true },
        { "blocks, then a pause of 0.6 s", Before::pausedLikeAHostAfterAnExport, true },
        { "blocks, then released", Before::released, false },
        { "blocks run on the saving thread", Before::ranOnTheSavingThread, false },
        // A host opening the plug-in saves it inside its own prepare, before a block can run.
        { "prepared, no block yet", Before::preparedNeverRun, false },
        { "prepared, released, prepared again, no block yet", Before::preparedTwiceNeverRun, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BlockWatch watch (fakeClock);
        fakeStep = 0;
        watch.prepared();
        switch (c.before)
        {
            case Before::pausedThenPrepared:
                runBlocks (watch, 16, 5 * ms);
                fakeNanos += 10'000 * ms;
                watch.prepared();
                break;
            case Before::pausedLikeAHostAfterAnExport:
                runBlocks (watch, 16, 5 * ms);
                fakeNanos += 600 * ms;
                break;
            case Before::released:
                runBlocks (watch, 16, 5 * ms);
                watch.released();
                break;
            case Before::preparedNeverRun:
                break;
            case Before::preparedTwiceNeverRun:
                watch.released();
                fakeNanos += 5 * ms;
                watch.prepared();
                break;
            case Before::ranOnTheSavingThread:
                for (int b = 0; b < 16; ++b)
                {
                    fakeNanos += 5 * ms;
                    const BlockWatch::Scope block (watch);
                }
                break;
        }
        // Where no block is due, a wait would only end by the clock: let it run.
        if (! c.blocksAreDue)
            fakeStep = ms;

        std::atomic<int> queued { 7 }, taken { 0 };
        std::atomic<bool> saved { false };
        const int readsBefore = fakeReads.load();
        std::thread audio ([&] {
            // The save reads the clock once to begin and again while it waits.
            while (! saved.load() && fakeReads.load() - readsBefore < 2)
                std::this_thread::yield();
            while (c.blocksAreDue && ! saved.load())
            {
                taken.store (queued.load());
                const BlockWatch::Scope block (watch);
                std::this_thread::sleep_for (std::chrono::microseconds (200));
            }
        });
        EXPECT_TRUE (watch.awaitNextBlock());
        saved = true;
        audio.join();
        if (c.blocksAreDue)
        {
            EXPECT_EQ (taken.load(), 7) << "the save came before the blocks that take the host's value";
        }
        else
        {
            EXPECT_LE (fakeReads.load() - readsBefore, 1) << "the save waited for blocks that are not due";
        }
    }
}
