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
        const std::lock_guard<std::recursive_mutex> hold (lock);
        if (closed)
            return false;
        std::forward<Work> (work)();
        return true;
    }

    // Waits for a running tick or hand-back, then lets none start again.
    void close()
    {
        const std::lock_guard<std::recursive_mutex> hold (lock);
        closed = true;
    }

private:
    std::recursive_mutex lock;
    bool closed = false;
};
} // namespace vardo::appkit
