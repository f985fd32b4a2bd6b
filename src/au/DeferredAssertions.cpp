/*
 * Notes assertions in a fixed table of slots while the calling thread is marked, and hands them to
 * a log function later. InProcessCall enters the thread's id in a table that defer searches; flush
 * then empties the slots. Atomic slot states pass the plain file and line fields from the noting
 * thread to the flushing one.
 */
#include "au/DeferredAssertions.h"

#include <pthread.h>

namespace tonewell::au
{
namespace
{
// Threads in a process call. Not a thread_local: the first touch of one in a plug-in
// loaded at run time makes the C library allocate that thread's block of them.
constexpr int maxThreads = 64;
std::atomic<pthread_t> callers[maxThreads] {};
std::atomic<int> callersMarked { 0 };

struct Slot
{
    enum : int
    {
        empty,
        writing,
        full
    };
    std::atomic<int> state { empty };
    const char* file = nullptr;
    int line = 0;
};

Slot noted[DeferredAssertions::slots];
std::atomic<int> droppedCount { 0 };

int mark() noexcept
{
    const auto self = pthread_self();
    for (int i = 0; i < maxThreads; ++i)
    {
        pthread_t none = 0;
        if (callers[i].compare_exchange_strong (none, self, std::memory_order_acq_rel))
        {
            callersMarked.fetch_add (1, std::memory_order_acq_rel);
            return i;
        }
    }
    return -1;
}
} // namespace

// A nested scope gets -1 and leaves the mark alone, so the mark lasts until the outermost scope
// ends. A thread that finds the table full also gets -1 and counts as outside a call.
DeferredAssertions::InProcessCall::InProcessCall() noexcept : marked (inProcessCall() ? -1 : mark())
{
}

DeferredAssertions::InProcessCall::~InProcessCall()
{
    if (marked < 0)
        return;
    callersMarked.fetch_sub (1, std::memory_order_acq_rel);
    callers[marked].store (0, std::memory_order_release);
}

bool DeferredAssertions::inProcessCall() noexcept
{
    if (callersMarked.load (std::memory_order_acquire) == 0)
        return false;
    const auto self = pthread_self();
    for (const auto& caller : callers)
        if (caller.load (std::memory_order_acquire) == self)
            return true;
    return false;
}

bool DeferredAssertions::defer (const char* file, int line) noexcept
{
    if (! inProcessCall())
        return false;
    for (auto& slot : noted)
    {
        int state = slot.state.load (std::memory_order_acquire);
        // Compares the pointer, not the text, and only the pointer is stored, so the file name
        // must outlive the flush.
        if (state == Slot::full && slot.file == file && slot.line == line)
            return true;
        state = Slot::empty;
        // The writing state keeps other threads off the slot until both fields are set and full is
        // published.
        if (slot.state.compare_exchange_strong (state, Slot::writing, std::memory_order_acq_rel))
        {
            slot.file = file;
            slot.line = line;
            slot.state.store (Slot::full, std::memory_order_release);
            return true;
        }
    }
    // Still true when the slots run out, so the caller does not log on this thread.
    droppedCount.fetch_add (1, std::memory_order_relaxed);
    return true;
}

void DeferredAssertions::flush (Log log)
{
    for (auto& slot : noted)
    {
        if (slot.state.load (std::memory_order_acquire) != Slot::full)
            continue;
        const char* const file = slot.file;
        const int line = slot.line;
        // Both fields are copied before this, since an empty slot may be refilled at once.
        slot.state.store (Slot::empty, std::memory_order_release);
        log (file, line);
    }
}

int DeferredAssertions::dropped() noexcept
{
    return droppedCount.load (std::memory_order_relaxed);
}
} // namespace tonewell::au
