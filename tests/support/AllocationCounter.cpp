/*
 * Counts heap allocations by standing in for the malloc family: each replacement notes the call
 * and forwards to glibc. An AllocationCounter switches the noting on for its own thread and reads
 * the running count as a difference from its start. Once a code range is set, a stack walk decides
 * whether a call belongs to it. In builds that define GCC's sanitizer macros, a hook installed
 * during static initialisation feeds the same count instead.
 */
#include "AllocationCounter.h"

#include <execinfo.h>

#include <atomic>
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
thread_local bool walking = false;
thread_local std::size_t count = 0;
// Shared by all threads, unlike the counters above. A null begin switches the filter off.
std::atomic<const char*> codeBegin { nullptr };
std::atomic<const char*> codeEnd { nullptr };

// Whether the stack holds a return address into the code counted (when one is set).
bool fromCountedCode() noexcept
{
    const auto* begin = codeBegin.load (std::memory_order_relaxed);
    if (begin == nullptr)
        return true;
    const auto* end = codeEnd.load (std::memory_order_relaxed);
    // backtrace may allocate, which leads back here through the replaced malloc. Answering false
    // ends that recursion and keeps the walk's own allocations out of the count.
    if (walking)
        return false;
    walking = true;
    void* frames[96];
    const int depth = backtrace (frames, 96);
    walking = false;
    for (int i = 0; i < depth; ++i)
        if (static_cast<const char*> (frames[i]) >= begin && static_cast<const char*> (frames[i]) < end)
            return true;
    return false;
}

inline void noteAllocation() noexcept
{
    // The flag is tested first, so the costly stack walk happens only while a counter is alive on
    // this thread.
    if (counting && fromCountedCode())
        ++count;
}
} // namespace

#if ! TONEWELL_COUNT_ALLOCATIONS && (defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__))
#define TONEWELL_ALLOCATION_HOOKS 1
// Under AddressSanitizer or ThreadSanitizer its allocator reports every allocation
// (malloc, new, aligned new) to a hook instead (GCC ships no header of the sanitizer's
// allocator interface).
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*onMalloc) (const volatile void*, std::size_t),
                                                          void (*onFree) (const volatile void*));

namespace
{
void onAllocation (const volatile void*, std::size_t)
{
    noteAllocation();
}

void onFree (const volatile void*) {}

const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (onAllocation, onFree);
} // namespace
#endif

namespace tonewell::test
{
AllocationCounter::AllocationCounter() noexcept : startCount (count), wasCounting (counting)
{
    counting = true;
}

AllocationCounter::~AllocationCounter()
{
    // Restores the earlier flag instead of clearing it, so an inner counter that ends leaves an
    // outer one still counting.
    counting = wasCounting;
}

std::size_t AllocationCounter::allocations() const noexcept
{
    // The running count is never reset; an outer counter therefore includes what was allocated
    // during an inner one.
    return count - startCount;
}

void AllocationCounter::countOnlyFrom (const void* begin, const void* end) noexcept
{
    codeEnd.store (static_cast<const char*> (end), std::memory_order_relaxed);
    codeBegin.store (static_cast<const char*> (begin), std::memory_order_relaxed);
    // The first walk may load the unwinder: not inside a count.
    void* frames[4];
    backtrace (frames, 4);
}

bool AllocationCounter::isActive() noexcept
{
#ifdef TONEWELL_ALLOCATION_HOOKS
    return hooksInstalled != 0;
#else
    return TONEWELL_COUNT_ALLOCATIONS != 0;
#endif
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
    // Every call counts, also one that shrinks a block or leaves it in place.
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
    // Accepts powers of two no smaller than a pointer: 64 & 63 is 0 and passes, 24 & 23 is 16 and
    // is refused. The result is written only on success.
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
