#pragma once

#include <cstdint>
#include <vector>

namespace tonewell::dsp
{
// Remembers the windowed-sinc kernels of one resampling call by the fractional input
// position they serve (its 64-bit pattern). Rate pairs with a small common divisor
// (44.1 and 48 kHz: 160 phases) then compute each kernel once. A call whose first 4095
// kernels all miss gives the cache up, since its positions never repeat.
class ResampleKernelCache
{
public:
    // Room for min(outputs, 1,048,576 / (2w + 1)) kernels of 2w taps and their sum.
    ResampleKernelCache (int outputs, int halfWidth);

    // The stored taps (2w) followed by their sum, or null on a miss or when switched off.
    const double* find (std::uint64_t key) noexcept;

    // Offers a kernel computed after a miss; kept while there is room and the cache
    // has proved useful (a hit) or is still young.
    void remember (std::uint64_t key, const double* kernel);

    bool isEnabled() const noexcept { return enabled; }

private:
    static constexpr std::uint64_t emptyKey = ~std::uint64_t { 0 };
    static constexpr int missesBeforeGivingUp = 4095;

    std::size_t slotFor (std::uint64_t key) const noexcept;

    int kernelLength;
    int capacity;
    int stored = 0;
    int misses = 0;
    bool everHit = false;
    bool enabled = true;
    std::vector<std::uint64_t> keys;
    std::vector<int> kernelIndex;
    std::vector<double> kernels;
    std::uint64_t mask = 0;
};
} // namespace tonewell::dsp
