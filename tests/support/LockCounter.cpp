#include "LockCounter.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>

namespace
{
thread_local bool counting = false;
thread_local std::size_t count = 0;
} // namespace

namespace tonewell::test
{
LockCounter::LockCounter() noexcept : startCount (count), wasCounting (counting)
{
    counting = true;
}

LockCounter::~LockCounter()
{
    counting = wasCounting;
}

std::size_t LockCounter::locks() const noexcept
{
    return count - startCount;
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
    if (counting)
        ++count;
    return next (nextLock, "pthread_mutex_lock") (mutex);
}

__attribute__ ((visibility ("default"))) int pthread_mutex_trylock (pthread_mutex_t* mutex)
{
    if (counting)
        ++count;
    return next (nextTrylock, "pthread_mutex_trylock") (mutex);
}
}
