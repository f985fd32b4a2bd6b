/*
 * Routes the plug-in's operator new and delete through a small stack of heap blocks while the
 * calling thread has a cache in use. An `InUse` scope claims the cache's busy flag and then
 * registers the thread in a fixed table; `take` and `keep` find the cache there through `current`.
 * `fill` claims the same flag, so `blocks` and `count` need no atomics of their own.
 */
#include "au/vst3/SmallBlockCache.h"

#include <malloc.h>
#include <pthread.h>

#include <new>

// The plug-in's own operator new and delete: the link passes --wrap for these symbols, so
// every call of them inside the plug-in lands here; __real_ names the heap's.
extern "C"
{
void* __real__Znwm (std::size_t size);
void __real__ZdlPv (void* block) noexcept;
void __real__ZdlPvm (void* block, std::size_t size) noexcept;

__attribute__ ((visibility ("hidden"))) void* __wrap__Znwm (std::size_t size)
{
    if (void* block = tonewell::au::vst3::SmallBlockCache::take (size))
        return block;
    return __real__Znwm (size);
}

__attribute__ ((visibility ("hidden"))) void __wrap__ZdlPv (void* block) noexcept
{
    if (! tonewell::au::vst3::SmallBlockCache::keep (block))
        __real__ZdlPv (block);
}

__attribute__ ((visibility ("hidden"))) void __wrap__ZdlPvm (void* block, std::size_t size) noexcept
{
    if (! tonewell::au::vst3::SmallBlockCache::keep (block))
        __real__ZdlPvm (block, size);
}
}

namespace tonewell::au::vst3
{
namespace
{
// Which thread has which cache in use. Not a thread_local: the first touch of one in a
// plug-in loaded at run time makes the C library allocate that thread's block of them.
struct Holder
{
    std::atomic<pthread_t> thread { 0 };
    std::atomic<SmallBlockCache*> cache { nullptr };
};

constexpr std::size_t maxHolders = 64;
Holder holders[maxHolders];
std::atomic<int> holdersInUse { 0 };

SmallBlockCache* current() noexcept
{
    // Skips the scan when no scope is open anywhere. A thread's own registration is counted
    // already, so it cannot miss itself.
    if (holdersInUse.load (std::memory_order_acquire) == 0)
        return nullptr;
    const auto self = pthread_self();
    for (auto& holder : holders)
        if (holder.thread.load (std::memory_order_acquire) == self)
            return holder.cache.load (std::memory_order_relaxed);
    return nullptr;
}

Holder* hold (SmallBlockCache& cache) noexcept
{
    for (auto& holder : holders)
    {
        SmallBlockCache* none = nullptr;
        // Claiming the cache pointer reserves the slot; the thread id follows, so a reader that
        // matches the id finds the pointer set.
        if (holder.cache.compare_exchange_strong (none, &cache, std::memory_order_acq_rel))
        {
            holder.thread.store (pthread_self(), std::memory_order_release);
            holdersInUse.fetch_add (1, std::memory_order_acq_rel);
            return &holder;
        }
    }
    return nullptr;
}

void letGo (Holder& holder) noexcept
{
    holdersInUse.fetch_sub (1, std::memory_order_acq_rel);
    // The id is cleared before the pointer, because a null pointer lets another thread claim the
    // slot at once.
    holder.thread.store (0, std::memory_order_release);
    holder.cache.store (nullptr, std::memory_order_release);
}
} // namespace

SmallBlockCache::~SmallBlockCache()
{
    for (std::size_t i = 0; i < count; ++i)
        __real__ZdlPv (blocks[i]);
}

void SmallBlockCache::fill()
{
    if (! tryAcquire())
        return;
    // Calls the heap directly, so no block is drawn from a cache.
    for (; count < capacity; ++count)
        blocks[count] = __real__Znwm (blockSize);
    releaseBusy();
}

bool SmallBlockCache::tryAcquire() noexcept
{
    bool expected = false;
    return busy.compare_exchange_strong (expected, true, std::memory_order_acquire);
}

void SmallBlockCache::releaseBusy() noexcept
{
    busy.store (false, std::memory_order_release);
}

// In a nested scope `current` is not null, so the flag is left alone and the outer scope keeps its
// cache. With all 64 slots taken, `holder` is null and allocations go to the heap.
SmallBlockCache::InUse::InUse (SmallBlockCache& cache) noexcept
    : owned (current() == nullptr && cache.tryAcquire() ? &cache : nullptr), holder (owned != nullptr ? hold (*owned) : nullptr)
{
}

SmallBlockCache::InUse::~InUse()
{
    if (holder != nullptr)
        letGo (*static_cast<Holder*> (holder));
    if (owned != nullptr)
        owned->releaseBusy();
}

void* SmallBlockCache::take (std::size_t size) noexcept
{
    auto* cache = current();
    if (cache == nullptr || size > blockSize || cache->count == 0)
        return nullptr;
    return cache->blocks[--cache->count];
}

bool SmallBlockCache::keep (void* block) noexcept
{
    auto* cache = current();
    // Goes by the block's real size, not the size asked for: a 10-byte request served from a
    // 64-byte block is kept again when freed.
    if (cache == nullptr || block == nullptr || cache->count == capacity || malloc_usable_size (block) < blockSize)
        return false;
    cache->blocks[cache->count++] = block;
    return true;
}
} // namespace tonewell::au::vst3
