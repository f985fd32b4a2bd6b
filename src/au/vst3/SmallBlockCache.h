#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace tonewell::au::vst3
{
// Heap blocks kept aside for one plug-in instance, so that the small allocations JUCE's
// wrapper makes inside every process call (a copy of its channel mapping) are served
// without a heap call on the audio thread. The plug-in's operator new and delete are
// wrapped at link time (see tw_add_vst3_entry): while a thread serves a process call
// with a cache in use, a request of up to blockSize bytes takes a kept block, and a
// freed block of that size or more is kept again. Every kept block is a real block of
// the heap, so a block that leaves the call and is freed elsewhere goes back to the heap
// as any other; a call that finds the cache empty falls back to the heap.
//
// Threads: fill() and the destructor run on the host's set-up thread, the scope on the
// audio thread; the busy flag keeps them apart when a careless host overlaps them.
class SmallBlockCache
{
public:
    static constexpr std::size_t blockSize = 64;
    static constexpr std::size_t capacity = 16;

    SmallBlockCache() = default;
    ~SmallBlockCache();
    SmallBlockCache (const SmallBlockCache&) = delete;
    SmallBlockCache& operator= (const SmallBlockCache&) = delete;

    // Tops the cache up to its capacity; skipped while a process call uses it.
    void fill();

    // Puts the cache in use for the calling thread for the scope's life, unless another
    // call has it or the thread already has one in use.
    class InUse
    {
    public:
        explicit InUse (SmallBlockCache& cache) noexcept;
        ~InUse();
        InUse (const InUse&) = delete;
        InUse& operator= (const InUse&) = delete;

    private:
        SmallBlockCache* const owned;
        void* const holder;
    };

    // The wrapped operator new and delete (audio thread, inside a scope).
    static void* take (std::size_t size) noexcept;
    static bool keep (void* block) noexcept;

private:
    bool tryAcquire() noexcept;
    void releaseBusy() noexcept;

    std::array<void*, capacity> blocks {};
    std::size_t count = 0;
    std::atomic<bool> busy { false };
};
} // namespace tonewell::au::vst3
