#include "AllocationCounter.h"

#include <cerrno>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TONEWELL_COUNT_ALLOCATIONS 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TONEWELL_COUNT_ALLOCATIONS 0
#endif
#endif
#ifndef TONEWELL_COUNT_ALLOCATIONS
#define TONEWELL_COUNT_ALLOCATIONS 1
#endif

namespace
{
thread_local bool counting = false;
thread_local std::size_t count = 0;

inline void noteAllocation() noexcept
{
    if (counting)
        ++count;
}
} // namespace

namespace tonewell::test
{
AllocationCounter::AllocationCounter() noexcept : startCount (count), wasCounting (counting)
{
    counting = true;
}

AllocationCounter::~AllocationCounter()
{
    counting = wasCounting;
}

std::size_t AllocationCounter::allocations() const noexcept
{
    return count - startCount;
}

bool AllocationCounter::isActive() noexcept
{
    return TONEWELL_COUNT_ALLOCATIONS != 0;
}
} // namespace tonewell::test

#if TONEWELL_COUNT_ALLOCATIONS
// glibc's own entry points, so the replacements below can forward to them.
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void* __libc_memalign (std::size_t, std::size_t);

void* malloc (std::size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

void* calloc (std::size_t n, std::size_t size)
{
    noteAllocation();
    return __libc_calloc (n, size);
}

void* realloc (void* p, std::size_t size)
{
    noteAllocation();
    return __libc_realloc (p, size);
}

void* memalign (std::size_t alignment, std::size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

void* aligned_alloc (std::size_t alignment, std::size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

int posix_memalign (void** out, std::size_t alignment, std::size_t size)
{
    noteAllocation();
    if (alignment < sizeof (void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* p = __libc_memalign (alignment, size);
    if (p == nullptr)
        return ENOMEM;
    *out = p;
    return 0;
}
}
#endif
