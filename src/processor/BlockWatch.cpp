#include "processor/BlockWatch.h"

#include <algorithm>
#include <chrono>

namespace tonewell
{
namespace
{
// A host's blocks come every few milliseconds, a long one (8192 samples at 44.1 kHz)
// every 186. A busy host may skip a few or pause them (Ardour does for a moment after an
// export, for longer on a loaded machine): the wait allows three of the longest intervals
// seen lately and a margin.
constexpr std::int64_t maxIntervalNanos = 200'000'000;
constexpr std::int64_t slackNanos = 1'000'000'000;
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
    releasedSinceBlocks.store (false, std::memory_order_relaxed);
    preparedNanos.store (now(), std::memory_order_relaxed);
}

void BlockWatch::released() noexcept
{
    releasedSinceBlocks.store (true, std::memory_order_relaxed);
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
    // The last sign of blocks coming: a block's end or a prepare, whichever came later (a
    // host prepares again after a pause, and its blocks follow).
    const auto lastSign = std::max (lastEndNanos.load (std::memory_order_relaxed), preparedNanos.load (std::memory_order_relaxed));
    if (lastSign == 0 || start - lastSign > patience)
        return true;

    const auto awaited = begun.load (std::memory_order_acquire) + 2;
    while (ended.load (std::memory_order_acquire) < awaited)
    {
        if (now() - start > patience)
            return false;
        std::this_thread::sleep_for (std::chrono::microseconds (500));
    }
    return true;
}
} // namespace tonewell

