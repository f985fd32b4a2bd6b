#pragma once

#include <atomic>
#include <cstddef>
#include <functional>

namespace cabir::synth
{
// Hands out the bins [first, n) in small chunks to whichever thread asks next, so a thread
// that falls behind (cheaper upper bins elsewhere, a busy core) does not hold the others
// up. Chunks start on multiples of the chunk size, which keeps the cone phasors' blocks
// whole.
class BinQueue
{
public:
    BinQueue (size_t first, size_t n, size_t chunk);

    // The next chunk [from, to); false when every chunk has been taken.
    bool take (size_t& from, size_t& to);

    // Hands out nothing more (a thread failed, the others should stop soon).
    void close();

    // How many chunks the queue holds in all.
    size_t chunks() const { return last - firstChunk; }

    // Runs job on up to parts threads (the caller and std::async threads, at most one
    // per chunk) and returns when all have finished; a job's exception closes the queue
    // and reaches the caller.
    void runOn (unsigned parts, const std::function<void (BinQueue&)>& job);

private:
    size_t first, n, chunk;
    size_t firstChunk, last;
    std::atomic<size_t> next;
};
} // namespace cabir::synth
