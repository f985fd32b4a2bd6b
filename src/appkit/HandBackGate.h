#pragma once

#include <mutex>
#include <utility>

namespace vardo::appkit
{
// What an object's timer ticks and the work it hands to the message thread pass through, so
// that it may be destroyed on another thread. Each runs holding the gate; the owner's
// destructor closes it, which waits for one that is running and keeps any later one from
// starting. The messages share the gate, so it outlives the object they were meant for.
// Held on one thread at a time; the lock is recursive because a tick or hand-back may run
// another on its way.
class HandBackGate
{
public:
    // Runs `work` unless the gate is closed; false when it was.
    template <typename Work>
    bool run (Work&& work)
    {
        const std::lock_guard<std::recursive_mutex> held (lock);
        if (closed)
            return false;
        std::forward<Work> (work)();
        return true;
    }

    // Held by an owner that is still being built, on whatever thread builds it: a tick or
    // hand-back arriving meanwhile (work the owner queued while it was being built may
    // finish at once) waits until the owner is whole and the hold ends. Any thread.
    [[nodiscard]] std::unique_lock<std::recursive_mutex> hold()
    {
        return std::unique_lock<std::recursive_mutex> (lock);
    }

    // Waits for a running tick or hand-back, then lets none start again.
    void close()
    {
        const std::lock_guard<std::recursive_mutex> held (lock);
        closed = true;
    }

private:
    std::recursive_mutex lock;
    bool closed = false;
};
} // namespace vardo::appkit
