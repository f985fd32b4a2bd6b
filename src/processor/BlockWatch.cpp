#include "processor/BlockWatch.h"

#include <algorithm>
#include <chrono>

namespace tonewell
{
namespace
{
std::int64_t nowNanos() noexcept
{
    return std::chrono::duration_cast<std::chrono::nanoseconds> (std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A host's blocks come every few milliseconds, a long one (8192 samples at 44.1 kHz)
// every 186. A busy host may skip a few or pause them (Ardour does for a moment after an
// export): the wait allows three of the longest intervals seen lately and a margin.
constexpr std::int64_t maxIntervalNanos = 200'000'000;
constexpr std::int64_t slackNanos = 300'000'000;
} // namespace

void BlockWatch::blockBegins() noexcept
{
    audioThread.store (std::this_thread::get_id(), std::memory_order_relaxed);
    begun.fetch_add (1, std::memory_order_acq_rel);
}

void BlockWatch::blockEnds() noexcept
{
    const auto now = nowNanos();
    const auto previous = lastEndNanos.exchange (now, std::memory_order_relaxed);
    if (previous > 0)
    {
        // The longest interval, forgotten slowly, so that one quick block does not shorten the wait.
        const auto last = intervalNanos.load (std::memory_order_relaxed);
        intervalNanos.store (std::min (std::max (now - previous, last - last / 16), maxIntervalNanos), std::memory_order_relaxed);
    }
    ended.fetch_add (1, std::memory_order_release);
}

void BlockWatch::prepared() noexcept
{
    preparedNanos.store (nowNanos(), std::memory_order_relaxed);
}

bool BlockWatch::awaitNextBlock() const
{
    // Asked from inside a block: the blocks wait for this call. A thread that ran the last
    // block but is outside one may hand the next to another: Ardour runs an LV2 plug-in
    // once on its main thread when it adds it, and then on its process threads.
    if (begun.load (std::memory_order_acquire) != ended.load (std::memory_order_acquire)
        && audioThread.load (std::memory_order_relaxed) == std::this_thread::get_id())
        return true;
    const auto start = nowNanos();
    const auto patience = 3 * intervalNanos.load (std::memory_order_relaxed) + slackNanos;
    // The last sign of blocks coming: a block's end or, before the first, a prepare.
    const auto lastSign = ended.load (std::memory_order_acquire) > 0 ? lastEndNanos.load (std::memory_order_relaxed)
                                                                     : preparedNanos.load (std::memory_order_relaxed);
    if (lastSign == 0 || start - lastSign > patience)
        return true;

    const auto awaited = begun.load (std::memory_order_acquire) + 2;
    while (ended.load (std::memory_order_acquire) < awaited)
    {
        if (nowNanos() - start > patience)
            return false;
        std::this_thread::sleep_for (std::chrono::microseconds (500));
    }
    return true;
}
} // namespace tonewell

