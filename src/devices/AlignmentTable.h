#pragma once

#include <atomic>
#include <cstddef>
#include <memory>

namespace vardo::rigplayer
{
// Per model file (entry i = model id i + 1): alignment delay in samples, polarity and two
// first-order all-pass coefficients (1 = none). The audio path reads entries of a table
// that the message thread may fill in place, so every entry is a relaxed atomic word.
struct AlignmentTable
{
    explicit AlignmentTable (std::size_t capacityToUse)
        : capacity (capacityToUse < 16 ? 16 : capacityToUse),
          delay (new std::atomic<int>[capacity]),
          invert (new std::atomic<unsigned char>[capacity]),
          allpass (new std::atomic<float>[2 * capacity])
    {
        for (std::size_t i = 0; i < capacity; ++i)
        {
            delay[i].store (0, std::memory_order_relaxed);
            invert[i].store (0, std::memory_order_relaxed);
            allpass[2 * i].store (1.0f, std::memory_order_relaxed);
            allpass[2 * i + 1].store (1.0f, std::memory_order_relaxed);
        }
    }

    const std::size_t capacity;
    std::unique_ptr<std::atomic<int>[]> delay;
    std::unique_ptr<std::atomic<unsigned char>[]> invert;
    std::unique_ptr<std::atomic<float>[]> allpass;
};
} // namespace vardo::rigplayer
