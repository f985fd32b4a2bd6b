/*
 * Keeps a small stack of heap blocks and lends them to the one thread that has the cache in use.
 * An InUse scope takes the busy flag and enters its thread in the holders table; take and keep
 * look the thread up there, so they need no cache argument. The count and the blocks are plain
 * data, which fill and the scope touch only while they own the flag.
 */
#include "au/BlockCache.h"

#include <malloc.h>
#include <pthread.h>

#include <new>

namespace tonewell::au
{
namespace
{
// Which thread has which cache in use. Not a thread_local: the first touch of one in a
// plug-in loaded at run time makes the C library allocate that thread's block of them.
struct Holder
{
    std::atomic<pthread_t> thread { 0 };
    std::atomic<BlockCache*> cache { nullptr };
};

constexpr std::size_t maxHolders = 64;
Holder holders[maxHolders];
std::atomic<int> holdersInUse { 0 };

BlockCache* current() noexcept
{
    if (holdersInUse.load (std::memory_order_acquire) == 0)
        return nullptr;
    const auto self = pthread_self();
    for (auto& holder : holders)
        if (holder.thread.load (std::memory_order_acquire) == self)
            return holder.cache.load (std::memory_order_relaxed);
    return nullptr;
}

Holder* hold (BlockCache& cache) noexcept
{
    for (auto& holder : holders)
    {
        BlockCache* none = nullptr;
        // Claiming the cache field reserves the slot; the thread id is published after it, so a
        // thread that finds its own id also finds its cache.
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
    // The cache field goes last because clearing it frees the slot. Cleared earlier, another
    // thread could claim the slot and then have its id overwritten with 0.
    holdersInUse.fetch_sub (1, std::memory_order_acq_rel);
    holder.thread.store (0, std::memory_order_release);
    holder.cache.store (nullptr, std::memory_order_release);
}
} // namespace

BlockCache::BlockCache (std::size_t blockSizeIn, std::size_t blocksToKeepIn, Allocate allocateIn, Release releaseIn)
    : blockSize (blockSizeIn), blocksToKeep (blocksToKeepIn < capacity ? blocksToKeepIn : capacity), allocate (allocateIn), release (releaseIn)
{
}

BlockCache::~BlockCache()
{
    for (std::size_t i = 0; i < count; ++i)
        release (blocks[i]);
}

void BlockCache::fill()
{
    if (! tryAcquire())
        return;
    // A failed allocation ends the top-up without counting the null, so the blocks below count
    // stay valid.
    for (; count < blocksToKeep; ++count)
        if ((blocks[count] = allocate (blockSize)) == nullptr)
            break;
    releaseBusy();
}

bool BlockCache::tryAcquire() noexcept
{
    bool expected = false;
    return busy.compare_exchange_strong (expected, true, std::memory_order_acquire);
}

void BlockCache::releaseBusy() noexcept
{
    busy.store (false, std::memory_order_release);
}

// With all holder slots taken the flag is still owned, but take and keep find no cache and
// decline.
BlockCache::InUse::InUse (BlockCache& cache) noexcept
    : owned (current() == nullptr && cache.tryAcquire() ? &cache : nullptr), holder (owned != nullptr ? hold (*owned) : nullptr)
{
}

BlockCache::InUse::~InUse()
{
    if (holder != nullptr)
        letGo (*static_cast<Holder*> (holder));
    if (owned != nullptr)
        owned->releaseBusy();
}

void* BlockCache::take (std::size_t size) noexcept
{
    auto* cache = current();
    if (cache == nullptr || size > cache->blockSize || cache->count == 0)
        return nullptr;
    return cache->blocks[--cache->count];
}

bool BlockCache::keep (void* block) noexcept
{
    auto* cache = current();
    if (cache == nullptr || block == nullptr || cache->count == capacity || malloc_usable_size (block) < cache->blockSize)
        return false;
    cache->blocks[cache->count++] = block;
    return true;
}
} // namespace tonewell::au
