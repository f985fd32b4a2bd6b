#include "processor/BlockWatch.h"

#include <algorithm>
#include <chrono>

namespace tonewell
{
namespace
{
// A host's blocks come every few milliseconds, a long one (8192 samples at 44.1 kHz)
// every 186. A busy host may skip a few or pause them (Ardour does for a moment after an
// export, for longer on a loaded machine): the longest wait allows three of the longest
// intervals seen lately and a margin.
constexpr std::int64_t maxIntervalNanos = 200'000'000;
constexpr std::int64_t slackNanos = 1'000'000'000;
// Blocks that have not come for three of those intervals and a busy machine's late block
// have stopped (a host stopped, or deactivated the plug-in without telling it).
constexpr std::int64_t stallIntervals = 3;
constexpr std::int64_t stallMarginNanos = 20'000'000;
// Ardour's process threads take a new plug-in over within a few blocks of activating it;
// it never runs one it has deactivated, whose save then waits no longer than this.
constexpr std::int64_t firstBlocksNanos = 150'000'000;
// Blocks run one after another on one thread: that thread is the host's audio thread.
constexpr std::uint32_t establishedRun = 8;
} // namespace

std::int64_t BlockWatch::steadyNanos() noexcept
{
    return std::chrono::duration_cast<std::chrono::nanoseconds> (std::chrono::steady_clock::now().time_since_epoch()).count();
}

void BlockWatch::blockBegins() noexcept
{
    const auto self = std::this_thread::get_id();
    if (audioThread.exchange (self, std::memory_order_relaxed) == self)
        runOnThread.fetch_add (1, std::memory_order_relaxed);
    else
        runOnThread.store (1, std::memory_order_relaxed);
    releasedSinceBlocks.store (false, std::memory_order_relaxed);
    begun.fetch_add (1, std::memory_order_acq_rel);
}

void BlockWatch::blockEnds() noexcept
{
    const auto end = now();
    const auto previous = lastEndNanos.exchange (end, std::memory_order_relaxed);
    if (previous > 0)
    {
        // The longest interval, forgotten slowly, so that one quick block does not shorten the wait.
        const auto last = intervalNanos.load (std::memory_order_relaxed);
        intervalNanos.store (std::min (std::max (end - previous, last - last / 16), maxIntervalNanos), std::memory_order_relaxed);
    }
    ended.fetch_add (1, std::memory_order_release);
}

void BlockWatch::prepared() noexcept
{
    // Only a thread that has run blocks in a row is the host's audio thread: Ardour's main
    // thread runs a new plug-in's one block and activates it, and its process threads follow.
    preparedOnAudioThread.store (audioThread.load (std::memory_order_relaxed) == std::this_thread::get_id()
                                     && runOnThread.load (std::memory_order_relaxed) >= establishedRun,
                                 std::memory_order_relaxed);
    blocksAtPrepare.store (begun.load (std::memory_order_acquire), std::memory_order_relaxed);
    releasedSinceBlocks.store (false, std::memory_order_relaxed);
    preparedNanos.store (now(), std::memory_order_relaxed);
}

void BlockWatch::released() noexcept
{
    releasedSinceBlocks.store (true, std::memory_order_relaxed);
}

std::int64_t BlockWatch::stallNanos() const noexcept
{
    return stallIntervals * intervalNanos.load (std::memory_order_relaxed) + stallMarginNanos;
}

BlockWatch::Due BlockWatch::blocksDue (std::int64_t start, std::int64_t patience) const noexcept
{
    const auto prepared = preparedNanos.load (std::memory_order_relaxed);
    const bool onAudioThread = audioThread.load (std::memory_order_relaxed) == std::this_thread::get_id();
    // Prepared by the thread that runs the blocks: the host resumes on it, perhaps after a
    // pause (Ardour prepares from its process thread as an export ends, runs a block or
    // two and pauses, on a loaded machine for over half a second).
    if (preparedOnAudioThread.load (std::memory_order_relaxed) && ! onAudioThread && start - prepared <= patience)
        return { prepared + patience, true };
    if (begun.load (std::memory_order_acquire) != blocksAtPrepare.load (std::memory_order_relaxed))
        return { lastEndNanos.load (std::memory_order_relaxed) + stallNanos(), false };
    // Prepared again and no block since. Blocks so far only on this thread: the host's
    // process threads are about to take over (or the host deactivated it meanwhile).
    if (onAudioThread)
        return { prepared + firstBlocksNanos, true };
    // Prepared from a thread of the host's own (a new rate, a new block size): nothing
    // says when, or whether, blocks will come.
    return {};
}

bool BlockWatch::awaitNextBlock() const
{
    // Asked from inside a block, or by a host that runs its blocks on the asking thread:
    // the blocks wait for this call, and what the host queued went with the last. A thread
    // that ran only a few blocks may hand the next to another: Ardour runs an LV2 plug-in
    // once on its main thread when it adds it, and then on its process threads.
    if (audioThread.load (std::memory_order_relaxed) == std::this_thread::get_id()
        && (begun.load (std::memory_order_acquire) != ended.load (std::memory_order_acquire)
            || runOnThread.load (std::memory_order_relaxed) >= establishedRun))
        return true;
    // No block ran yet: the host's first blocks bring nothing the save does not have (a
    // host opening the plug-in saves it within its own prepare, before any block can run).
    if (releasedSinceBlocks.load (std::memory_order_relaxed) || begun.load (std::memory_order_acquire) == 0)
        return true;
    const auto start = now();
    const auto patience = 3 * intervalNanos.load (std::memory_order_relaxed) + slackNanos;
    const auto due = blocksDue (start, patience);
    if (due.until <= start)
        return ! due.promised;

    const auto awaited = begun.load (std::memory_order_acquire) + 2;
    while (ended.load (std::memory_order_acquire) < awaited)
    {
        if (releasedSinceBlocks.load (std::memory_order_relaxed))
            return true;
        // Blocks that come keep the wait going until they stop; none waits past its bound.
        const auto t = now();
        const auto deadline = std::min (std::max (due.until, lastEndNanos.load (std::memory_order_relaxed) + stallNanos()), start + patience);
        if (t > deadline)
            return false;
        std::this_thread::sleep_for (std::chrono::microseconds (500));
    }
    return true;
}
} // namespace tonewell
