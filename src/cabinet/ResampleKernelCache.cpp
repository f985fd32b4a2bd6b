/*
 * An open-addressing hash table with linear probing maps each key to an index into one flat array
 * of kernels. Callers use find first and remember after a miss. Nothing is evicted, and a cache
 * that has switched itself off stays off.
 */
#include "cabinet/ResampleKernelCache.h"

#include <algorithm>

namespace tonewell::dsp
{
namespace
{
constexpr int kernelBudget = 1048576; // doubles

// One step of splitmix64 with the key as its state: a cheap, well-mixed slot hash.
std::uint64_t splitmix64 (std::uint64_t state) noexcept
{
    std::uint64_t z = state + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
} // namespace

ResampleKernelCache::ResampleKernelCache (int outputs, int halfWidth)
    : kernelLength (2 * std::max (1, halfWidth) + 1),
      capacity (std::max (1, std::min (outputs, kernelBudget / kernelLength)))
{
    // At least twice as many slots as kernels, so probing always reaches a free slot and ends; a
    // power of two lets the mask wrap the index. Room for 127 kernels gives 256 slots.
    std::size_t slots = 1;
    while (slots < 2 * static_cast<std::size_t> (capacity))
        slots <<= 1;
    mask = slots - 1;
    keys.assign (slots, emptyKey);
    kernelIndex.assign (slots, -1);
    // With the full size reserved, remember never moves the array, so pointers from find stay
    // valid.
    kernels.reserve (static_cast<std::size_t> (capacity) * static_cast<std::size_t> (kernelLength));
}

std::size_t ResampleKernelCache::slotFor (std::uint64_t key) const noexcept
{
    std::size_t slot = static_cast<std::size_t> (splitmix64 (key) & mask);
    while (keys[slot] != emptyKey && keys[slot] != key)
        slot = (slot + 1) & mask;
    return slot;
}

const double* ResampleKernelCache::find (std::uint64_t key) noexcept
{
    if (! enabled)
        return nullptr;
    const std::size_t slot = slotFor (key);
    // The key must never be emptyKey, which would match a free slot with index -1; as a double
    // that pattern is a NaN, which no finite fraction has.
    if (keys[slot] == key)
    {
        everHit = true;
        return kernels.data() + static_cast<std::size_t> (kernelIndex[slot]) * static_cast<std::size_t> (kernelLength);
    }
    // A single hit ends the counting for good.
    if (! everHit && ++misses >= missesBeforeGivingUp)
        enabled = false;
    return nullptr;
}

void ResampleKernelCache::remember (std::uint64_t key, const double* kernel)
{
    if (! enabled || stored >= capacity || (! everHit && misses >= missesBeforeGivingUp))
        return;
    const std::size_t slot = slotFor (key);
    if (keys[slot] == key)
        return;
    keys[slot] = key;
    kernelIndex[slot] = stored++;
    kernels.insert (kernels.end(), kernel, kernel + kernelLength);
}
} // namespace tonewell::dsp
