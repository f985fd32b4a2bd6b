/*
 * Owns one block of aligned floats, released in the destructor. Copying allocates a separate
 * block, while moving swaps the two owners' blocks. Resizing discards the old contents, so
 * pointers taken from data() before a resize or an assignment must be fetched again.
 */
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace nam
{
// A zero-filled float array aligned for 8-lane vectors. Sized off the audio thread only.
class AlignedBuffer
{
public:
    AlignedBuffer() = default;
    explicit AlignedBuffer (std::size_t count) { resize (count); }
    ~AlignedBuffer() { std::free (values); }

    AlignedBuffer (const AlignedBuffer& other) { *this = other; }
    AlignedBuffer& operator= (const AlignedBuffer& other)
    {
        if (this != &other)
        {
            resize (other.count);
            if (count > 0)
                std::memcpy (values, other.values, count * sizeof (float));
        }
        return *this;
    }
    AlignedBuffer (AlignedBuffer&& other) noexcept { swap (other); }
    AlignedBuffer& operator= (AlignedBuffer&& other) noexcept
    {
        // The source is left holding this buffer's former block and frees it in its own
        // destructor.
        swap (other);
        return *this;
    }

    // Reallocates to count zeros.
    void resize (std::size_t newCount)
    {
        std::free (values);
        // Emptied before allocating, so that a failed allocation leaves a valid empty buffer and
        // nothing is freed twice.
        values = nullptr;
        count = 0;
        if (newCount == 0)
            return;
        // 8 spare floats let a vector load start at the last real element.
        const std::size_t bytes = ((newCount + 8) * sizeof (float) + 63) / 64 * 64;
        // aligned_alloc needs a size that is a multiple of the alignment. For 10 floats, 18 * 4 =
        // 72 bytes are rounded up to 128.
        values = static_cast<float*> (std::aligned_alloc (64, bytes));
        if (values == nullptr)
            throw std::bad_alloc();
        // Zeroes the spare floats too; clear() resets just the first count.
        std::memset (values, 0, bytes);
        count = newCount;
    }

    void clear() noexcept
    {
        if (count > 0)
            std::memset (values, 0, count * sizeof (float));
    }

    float* data() noexcept { return values; }
    const float* data() const noexcept { return values; }
    std::size_t size() const noexcept { return count; }
    float& operator[] (std::size_t i) noexcept { return values[i]; }
    float operator[] (std::size_t i) const noexcept { return values[i]; }

private:
    void swap (AlignedBuffer& other) noexcept
    {
        std::swap (values, other.values);
        std::swap (count, other.count);
    }

    float* values = nullptr;
    std::size_t count = 0;
};
} // namespace nam
