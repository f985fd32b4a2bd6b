/*
 * Defines the two pthread lock functions in this binary, so that a lock call bound to them is
 * noted for the calling thread and then handed to the next definition the dynamic linker finds. A
 * thread's count only grows; a counter keeps the value it began with and reports the difference,
 * so counters can nest. An address range shared by all threads can narrow the count to locks taken
 * beneath certain code.
 */
#include "LockCounter.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>

#include <atomic>

namespace
{
thread_local bool counting = false;
thread_local bool walking = false;
thread_local std::size_t count = 0;
std::atomic<const char*> codeBegin { nullptr };
std::atomic<const char*> codeEnd { nullptr };

bool fromCountedCode() noexcept
{
    const auto* begin = codeBegin.load (std::memory_order_relaxed);
    if (begin == nullptr)
        return true;
    // Walking the stack may itself take a lock, which comes back here; without this flag it would
    // start another walk inside the first.
    if (walking)
        return false;
    const auto* end = codeEnd.load (std::memory_order_relaxed);
    walking = true;
    void* frames[96];
    const int depth = backtrace (frames, 96);
    walking = false;
    for (int i = 0; i < depth; ++i)
        if (static_cast<const char*> (frames[i]) >= begin && static_cast<const char*> (frames[i]) < end)
            return true;
    return false;
}

void noteLock() noexcept
{
    if (counting && fromCountedCode())
        ++count;
}
} // namespace

namespace tonewell::test
{
LockCounter::LockCounter() noexcept : startCount (count), wasCounting (counting)
{
    counting = true;
}

LockCounter::~LockCounter()
{
    // An inner counter that ends leaves the outer one counting, provided they end in reverse order
    // on one thread.
    counting = wasCounting;
}

std::size_t LockCounter::locks() const noexcept
{
    return count - startCount;
}

void LockCounter::countOnlyFrom (const void* begin, const void* end) noexcept
{
    codeEnd.store (static_cast<const char*> (end), std::memory_order_relaxed);
    codeBegin.store (static_cast<const char*> (begin), std::memory_order_relaxed);
    // The first backtrace may load a library and allocate; doing it here keeps that out of a
    // counted stretch.
    void* frames[4];
    backtrace (frames, 4);
}
} // namespace tonewell::test

// The C library's own functions, found past this binary's on first use (the lookup takes
// no mutex of its own).
namespace
{
using LockFunction = int (*) (pthread_mutex_t*);

LockFunction next (std::atomic<LockFunction>& slot, const char* name)
{
    auto function = slot.load (std::memory_order_relaxed);
    if (function == nullptr)
    {
        function = reinterpret_cast<LockFunction> (dlsym (RTLD_NEXT, name));
        slot.store (function, std::memory_order_relaxed);
    }
    return function;
}

std::atomic<LockFunction> nextLock { nullptr };
std::atomic<LockFunction> nextTrylock { nullptr };
} // namespace

extern "C"
{
__attribute__ ((visibility ("default"))) int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    noteLock();
    return next (nextLock, "pthread_mutex_lock") (mutex);
}

__attribute__ ((visibility ("default"))) int pthread_mutex_trylock (pthread_mutex_t* mutex)
{
    // Noted before the attempt, so a try that fails counts too.
    noteLock();
    return next (nextTrylock, "pthread_mutex_trylock") (mutex);
}
}
