// The VST3 plug-in's own operator new and delete: its link passes --wrap for these symbols
// (tw_add_vst3_entry), so every call of them inside the plug-in lands here, and __real_
// names the heap's. Inside a process call with a BlockCache in use, small blocks come from
// the cache.
#include "au/vst3/HeapWraps.h"

#include "au/BlockCache.h"

extern "C"
{
void* __real__Znwm (std::size_t size);
void __real__ZdlPv (void* block) noexcept;
void __real__ZdlPvm (void* block, std::size_t size) noexcept;

__attribute__ ((visibility ("hidden"))) void* __wrap__Znwm (std::size_t size)
{
    if (void* block = tonewell::au::BlockCache::take (size))
        return block;
    return __real__Znwm (size);
}

__attribute__ ((visibility ("hidden"))) void __wrap__ZdlPv (void* block) noexcept
{
    if (! tonewell::au::BlockCache::keep (block))
        __real__ZdlPv (block);
}

__attribute__ ((visibility ("hidden"))) void __wrap__ZdlPvm (void* block, std::size_t size) noexcept
{
    if (! tonewell::au::BlockCache::keep (block))
        __real__ZdlPvm (block, size);
}
}

namespace tonewell::au::vst3
{
void* heapNew (std::size_t size)
{
    return __real__Znwm (size);
}

void heapDelete (void* block)
{
    __real__ZdlPv (block);
}
} // namespace tonewell::au::vst3
