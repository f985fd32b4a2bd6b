#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace tonewell::au
{
// Heap blocks kept aside for one plug-in instance, so that the allocations JUCE's wrappers
// make inside a process call (the VST3 one copies its channel mapping in every block, the
// LV2 one grows its buffer whenever a block is longer than the one before) are served
// without a heap call on the audio thread. The plug-in's allocation functions are wrapped at
// link time (src/au/vst3/HeapWraps.cpp, src/au/lv2/HeapWraps.cpp): while a thread serves a
// process call with a cache in use, a request of up to blockSize bytes takes a kept block,
// and a freed block of that size or more is kept again. Every kept block is a real block of
// the heap (from the allocation functions the cache is given), so a block that leaves the
// call and is freed elsewhere goes back to the heap as any other; a call that finds the
// cache empty falls back to the heap.
//
// Threads: fill() and the destructor run on the host's set-up thread, the scope on the
// audio thread; a busy flag keeps them apart when a careless host overlaps them.
class BlockCache
{
public:
    static constexpr std::size_t capacity = 16;
    using Allocate = void* (*) (std::size_t);
    using Release = void (*) (void*);

    BlockCache (std::size_t blockSize, std::size_t blocksToKeep, Allocate allocate, Release release);
    ~BlockCache();
    BlockCache (const BlockCache&) = delete;
    BlockCache& operator= (const BlockCache&) = delete;

    // Tops the cache up; skipped while a process call uses it.
    void fill();

    // Puts the cache in use for the calling thread for the scope's life, unless another
    // call has it or the thread already has one in use.
    class InUse
    {
    public:
        explicit InUse (BlockCache& cache) noexcept;
        ~InUse();
        InUse (const InUse&) = delete;
        InUse& operator= (const InUse&) = delete;

    private:
        BlockCache* const owned;
        void* const holder;
    };

    // For the wrapped allocation functions: a kept block for a request, null when the
    // calling thread has no cache in use or it has none to give; and whether a freed
    // block was kept.
    static void* take (std::size_t size) noexcept;
    static bool keep (void* block) noexcept;

private:
    bool tryAcquire() noexcept;
    void releaseBusy() noexcept;

    const std::size_t blockSize, blocksToKeep;
    const Allocate allocate;
    const Release release;
    std::array<void*, capacity> blocks {};
    std::size_t count = 0;
    std::atomic<bool> busy { false };
};
} // namespace tonewell::au
