#include "nam/Kernels.h"

#include <atomic>

namespace nam::kernels
{
namespace baseline_impl
{
const Table& table() noexcept;
}
namespace avx2_impl
{
const Table& table() noexcept;
}

namespace
{
bool processorHasAvx2() noexcept
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

std::atomic<bool> forceBaseline { false };
} // namespace

const Table& baseline() noexcept
{
    return baseline_impl::table();
}

const Table* avx2() noexcept
{
    static const bool available = processorHasAvx2();
    return available ? &avx2_impl::table() : nullptr;
}

const Table& active() noexcept
{
    const Table* fast = avx2();
    if (fast != nullptr && ! forceBaseline.load (std::memory_order_relaxed))
        return *fast;
    return baseline();
}

void useBaselineOnly (bool baselineOnly) noexcept
{
    forceBaseline.store (baselineOnly, std::memory_order_relaxed);
}
} // namespace nam::kernels
