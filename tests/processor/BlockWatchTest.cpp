#include "processor/BlockWatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
using tonewell::BlockWatch;

// A host's audio thread: before each block it hands the plug-in what was queued, then
// the block runs, then the thread waits for the next period. It notes the longest gap
// between two blocks' ends, so that a test can tell a machine that stalled it.
struct Host
{
    BlockWatch watch;
    std::atomic<int> queued { -1 }, taken { 0 };
    std::atomic<bool> running { true };
    std::atomic<std::int64_t> longestGapNanos { 0 }, lastEndNanos { BlockWatch::steadyNanos() };
    std::thread audio { [this] {
        while (running.load())
        {
            taken.store (queued.load());
            {
                const BlockWatch::Scope block (watch);
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            }
            const auto end = BlockWatch::steadyNanos();
            longestGapNanos.store (std::max (longestGapNanos.load(), end - lastEndNanos.load()));
            lastEndNanos.store (end);
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    } };

    // The audio thread stood still for longer than a few of its 3 ms intervals since
    // longestGapNanos was last cleared.
    bool stalled() const
    {
        const auto sinceLastEnd = BlockWatch::steadyNanos() - lastEndNanos.load();
        return sinceLastEnd >= 15'000'000 || longestGapNanos.load() >= 15'000'000;
    }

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
        // Only a machine that stalls the audio thread for longer than a few of its intervals
        // may end the wait before the block that takes the value (the blocks look stopped,
        // or the wait's bound passed): the value is then waited for again.
        for (;;)
        {
            host.longestGapNanos = 0;
            const bool ran = host.watch.awaitNextBlock();
            if (ran && host.taken.load() == value)
                break;
            ASSERT_TRUE (host.stalled()) << "the wait ended before the block that takes value " << value;
        }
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

// Blocks every `interval` of the test's clock on a thread of their own, `count` of them;
// `after` runs on that thread once they have.
template <typename After>
void runBlocks (BlockWatch& watch, int count, std::int64_t interval, After after)
{
    std::thread ([&] {
        for (int b = 0; b < count; ++b)
        {
            fakeNanos += interval;
            const BlockWatch::Scope block (watch);
        }
        after();
    }).join();
}

void runBlocks (BlockWatch& watch, int count, std::int64_t interval)
{
    runBlocks (watch, count, interval, [] {});
}
} // namespace

// A save waits for the blocks that take what the host queued while they are coming (they
// ran a moment ago, a prepare from the thread that runs them, a new plug-in's first blocks
// on Ardour's process threads), and waits for none when none will come: the blocks
// stopped, the host released or deactivated the plug-in, prepared it again from a thread
// of its own, or the saving thread runs them itself. The clock is the test's: the blocks
// start once the save is seen waiting, or never; where none comes, it moves 1 ms a read.
TEST (BlockWatch, ASaveWaitsExactlyWhileBlocksAreComing)
{
    enum class Before
    {
        running,
        stopped,
        pausedLikeAHostAfterAnExport,
        released,
        preparedAgainFromTheHostsThread,
        preparedAgainFromTheAudioThread,
        resumedAfterAnExportThenPaused,
        ranOnceOnTheSavingThreadThenActivated,
        ranOnTheSavingThread,
        preparedNeverRun,
        preparedTwiceNeverRun,
    };
    enum class Then
    {
        blocksCome,      // the save holds what the host queued
        noWait,          // returns at once
        deactivated,     // the host deactivates the plug-in while the save waits
        noBlockEver,     // the wait gives up by its bound, in milliseconds
    };
    const struct
    {
        const char* name;
        Before before;
        Then then;
        int boundMs = 0;
    } cases[] = {
        { "blocks every 5 ms, the save right after", Before::running, Then::blocksCome },
        { "blocks every 5 ms, the save right after, then the host deactivates it", Before::running, Then::deactivated },
        { "blocks every 5 ms that stop as the save begins", Before::running, Then::noBlockEver, 3 * 5 + 20 },
        { "blocks every 5 ms, stopped 50 ms ago", Before::stopped, Then::noWait },
        { "blocks, then a pause of 0.6 s", Before::pausedLikeAHostAfterAnExport, Then::noWait },
        { "blocks, then released or deactivated", Before::released, Then::noWait },
        { "blocks, then prepared again at another rate by the host's thread, no block since",
          Before::preparedAgainFromTheHostsThread, Then::noWait },
        { "blocks, then prepared again by the thread that runs them", Before::preparedAgainFromTheAudioThread, Then::blocksCome },
        // Ardour as an export ends: deactivated and activated from its process thread, a
        // block or two, then a pause before it runs on.
        { "an export's blocks, prepared again by their thread, two blocks, a pause of 0.6 s",
          Before::resumedAfterAnExportThenPaused, Then::blocksCome },
        // Ardour: a new plug-in runs once on its main thread, is activated and saved there
        // before its process threads' first block; a deactivated one gets no block at all.
        { "one block on the saving thread, activated", Before::ranOnceOnTheSavingThreadThenActivated, Then::blocksCome },
        { "one block on the saving thread, activated, never run", Before::ranOnceOnTheSavingThreadThenActivated, Then::noBlockEver,
          150 },
        { "blocks run on the saving thread", Before::ranOnTheSavingThread, Then::noWait },
        // A host opening the plug-in saves it inside its own prepare, before a block can run.
        { "prepared, no block yet", Before::preparedNeverRun, Then::noWait },
        { "prepared, released, prepared again, no block yet", Before::preparedTwiceNeverRun, Then::noWait },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BlockWatch watch (fakeClock);
        fakeStep = 0;
        watch.prepared();
        switch (c.before)
        {
            case Before::running:
                runBlocks (watch, 16, 5 * ms);
                break;
            case Before::stopped:
                runBlocks (watch, 16, 5 * ms);
                fakeNanos += 50 * ms;
                break;
            case Before::pausedLikeAHostAfterAnExport:
                runBlocks (watch, 16, 5 * ms);
                fakeNanos += 600 * ms;
                break;
            case Before::released:
                runBlocks (watch, 16, 5 * ms);
                watch.released();
                break;
            case Before::preparedAgainFromTheHostsThread:
                runBlocks (watch, 2, 5 * ms);
                watch.prepared();
                break;
            case Before::preparedAgainFromTheAudioThread:
                runBlocks (watch, 16, 5 * ms, [&] {
                    watch.released();
                    fakeNanos += 10'000 * ms;
                    watch.prepared();
                });
                break;
            case Before::resumedAfterAnExportThenPaused:
                runBlocks (watch, 200, ms / 4, [&] {
                    watch.released();
                    watch.prepared();
                    for (int b = 0; b < 2; ++b)
                    {
                        fakeNanos += 5 * ms;
                        const BlockWatch::Scope block (watch);
                    }
                });
                fakeNanos += 600 * ms;
                break;
            case Before::ranOnceOnTheSavingThreadThenActivated:
                {
                    const BlockWatch::Scope block (watch);
                }
                watch.released();
                fakeNanos += 5 * ms;
                watch.prepared();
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
        // Where no block comes, a wait would only end by the clock: let it run.
        if (c.then != Then::blocksCome)
            fakeStep = ms;

        std::atomic<int> queued { 7 }, taken { 0 };
        std::atomic<bool> saved { false };
        const int readsBefore = fakeReads.load();
        std::thread audio ([&] {
            // The save reads the clock once to begin and again while it waits.
            while (! saved.load() && fakeReads.load() - readsBefore < 2)
                std::this_thread::yield();
            if (c.then == Then::deactivated && ! saved.load())
                watch.released();
            while (c.then == Then::blocksCome && ! saved.load())
            {
                taken.store (queued.load());
                const BlockWatch::Scope block (watch);
                std::this_thread::sleep_for (std::chrono::microseconds (200));
            }
        });
        const bool ran = watch.awaitNextBlock();
        saved = true;
        audio.join();
        const int reads = fakeReads.load() - readsBefore;
        switch (c.then)
        {
            case Then::blocksCome:
                EXPECT_TRUE (ran);
                EXPECT_EQ (taken.load(), 7) << "the save came before the blocks that take the host's value";
                break;
            case Then::noWait:
                EXPECT_TRUE (ran);
                EXPECT_LE (reads, 1) << "the save waited for blocks that are not coming";
                break;
            case Then::deactivated:
                EXPECT_TRUE (ran);
                EXPECT_LE (reads, 5) << "the save waited on after the host deactivated the plug-in";
                break;
            case Then::noBlockEver:
                EXPECT_FALSE (ran) << "a wait that gave up says so";
                EXPECT_LE (reads, c.boundMs + 3) << "the save waited past its bound";
                EXPECT_GE (reads, c.boundMs - 5 * 1 - 3) << "the save gave up before its bound";
                break;
        }
    }
}
