// The LV2 plug-in's own malloc, calloc and free: its link passes --wrap for these symbols
// (tw_add_lv2_entry), so every call of them inside the plug-in lands here, and __real_
// names the heap's. Inside a process call with a BlockCache in use, blocks up to the
// cache's size come from the cache.
#include "au/lv2/HeapWraps.h"

#include "au/BlockCache.h"

#include <cstring>

extern "C"
{
void* __real_malloc (std::size_t size);
void* __real_calloc (std::size_t count, std::size_t size);
void __real_free (void* block);

__attribute__ ((visibility ("hidden"))) void* __wrap_malloc (std::size_t size)
{
    if (void* block = tonewell::au::BlockCache::take (size))
        return block;
    return __real_malloc (size);
}

__attribute__ ((visibility ("hidden"))) void* __wrap_calloc (std::size_t count, std::size_t size)
{
    if (size != 0 && count <= static_cast<std::size_t> (-1) / size)
        if (void* block = tonewell::au::BlockCache::take (count * size))
            return std::memset (block, 0, count * size);
    return __real_calloc (count, size);
}

__attribute__ ((visibility ("hidden"))) void __wrap_free (void* block)
{
    if (! tonewell::au::BlockCache::keep (block))
        __real_free (block);
}
}

namespace tonewell::au::lv2
{
void* heapMalloc (std::size_t size)
{
    return __real_malloc (size);
}

void heapFree (void* block)
{
    __real_free (block);
}
} // namespace tonewell::au::lv2
