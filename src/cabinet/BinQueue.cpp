/*
 * Shares a range of bins among threads through one atomic counter of chunk indices. A thread calls
 * take until it returns false; close moves the counter to the end so that later takes fail. runOn
 * drives this with the caller as one of the workers and passes on the first failure it collects.
 */
#include "cabinet/BinQueue.h"

#include <algorithm>
#include <future>
#include <vector>

namespace cabir::synth
{
// With bins 5 to 20 and a chunk of 8, the indices 0 to 2 give [5, 8), [8, 16) and [16, 20). An
// empty range makes last equal firstChunk, so the first take fails.
BinQueue::BinQueue (size_t firstBin, size_t end, size_t chunkSize)
    : first (firstBin), n (end), chunk (std::max<size_t> (1, chunkSize)),
      firstChunk (firstBin / chunk), last (firstBin < end ? (end + chunk - 1) / chunk : firstBin / chunk),
      next (firstChunk)
{
}

bool BinQueue::take (size_t& from, size_t& to)
{
    // The atomic increment alone gives each index to a single caller; no other data is handed over
    // through next, so relaxed order is enough.
    const size_t index = next.fetch_add (1, std::memory_order_relaxed);
    if (index >= last)
        return false;
    from = std::max (first, index * chunk);
    to = std::min (n, (index + 1) * chunk);
    return true;
}

void BinQueue::close()
{
    next.store (last, std::memory_order_relaxed);
}

void BinQueue::runOn (unsigned parts, const std::function<void (BinQueue&)>& job)
{
    const auto guarded = [this, &job]
    {
        try
        {
            job (*this);
        }
        catch (...)
        {
            close();
            throw;
        }
    };
    const size_t threads = std::min<size_t> (std::max (1u, parts), std::max<size_t> (1, chunks()));
    std::vector<std::future<void>> futures;
    for (size_t t = 1; t < threads; ++t)
        futures.push_back (std::async (std::launch::async, guarded));
    std::exception_ptr failure;
    try
    {
        guarded();
    }
    catch (...)
    {
        failure = std::current_exception();
    }
    // Every future is waited for before rethrowing, because the tasks hold references to this
    // queue and to job.
    for (auto& future : futures)
    {
        try
        {
            future.get();
        }
        catch (...)
        {
            if (! failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception (failure);
}
} // namespace cabir::synth
