#pragma once

#include <cstddef>

namespace tonewell::test
{
// Counts the mutex locks (pthread_mutex_lock and pthread_mutex_trylock, which JUCE's
// critical sections and std::mutex come down to) taken by the current thread while an
// instance is alive. The two functions are replaced for the binary that links this.
class LockCounter
{
public:
    LockCounter() noexcept;
    ~LockCounter();

    LockCounter (const LockCounter&) = delete;
    LockCounter& operator= (const LockCounter&) = delete;

    std::size_t locks() const noexcept;

    // From now on counts only the locks taken with a return address in [begin, end) on the
    // stack (the code of one loaded library); null for both counts all again.
    static void countOnlyFrom (const void* begin, const void* end) noexcept;

private:
    std::size_t startCount;
    bool wasCounting;
};
} // namespace tonewell::test
