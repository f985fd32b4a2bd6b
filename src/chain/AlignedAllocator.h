#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace tonewell::dsp
{
// Allocator for blocks that SIMD transforms touch: every allocation starts on a
// 64-byte boundary (a cache line, and enough for any vector width).
template <typename T>
class AlignedAllocator
{
public:
    using value_type = T;
    static constexpr std::size_t alignment = 64;

    AlignedAllocator() noexcept = default;
    template <typename U>
    AlignedAllocator (const AlignedAllocator<U>&) noexcept {}

    T* allocate (std::size_t count)
    {
        return static_cast<T*> (::operator new (count * sizeof (T), std::align_val_t { alignment }));
    }

    void deallocate (T* pointer, std::size_t) noexcept
    {
        ::operator delete (pointer, std::align_val_t { alignment });
    }

    template <typename U>
    struct rebind
    {
        using other = AlignedAllocator<U>;
    };
};

template <typename T, typename U>
bool operator== (const AlignedAllocator<T>&, const AlignedAllocator<U>&) noexcept { return true; }
template <typename T, typename U>
bool operator!= (const AlignedAllocator<T>&, const AlignedAllocator<U>&) noexcept { return false; }

using AlignedFloats = std::vector<float, AlignedAllocator<float>>;
} // namespace tonewell::dsp
