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
namespace avx512_impl
{
const Table& table() noexcept;
}

namespace
{
bool processorHasAvx2() noexcept
{
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma");
}

bool processorHasAvx512() noexcept
{
    __builtin_cpu_init();
    return processorHasAvx2() && __builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512vl");
}

std::atomic<const Table*> picked { nullptr };
} // namespace

const Table& baseline() noexcept
{
    return baseline_impl::table();
}

// Builds that check memory and threads (the sanitizer programs) take the plain kernels
// only: the wide kernels are compiled and tested in the normal build, and compiling them
// again with the sanitizers would cost more than the rest of those programs together.
#if TONEWELL_NAM_PLAIN_KERNELS_ONLY
const Table* avx2() noexcept
{
    return nullptr;
}

const Table* avx512() noexcept
{
    return nullptr;
}
#else
const Table* avx2() noexcept
{
    static const bool available = processorHasAvx2();
    return available ? &avx2_impl::table() : nullptr;
}

const Table* avx512() noexcept
{
    static const bool available = processorHasAvx512();
    return available ? &avx512_impl::table() : nullptr;
}
#endif

int availableCount() noexcept
{
    return avx512() != nullptr ? 3 : (avx2() != nullptr ? 2 : 1);
}

const Table& available (int index) noexcept
{
    if (index == 2 && avx512() != nullptr)
        return *avx512();
    if (index >= 1 && avx2() != nullptr)
        return *avx2();
    return baseline();
}

const char* name (const Table& table) noexcept
{
    if (&table == avx512())
        return "avx512";
    if (&table == avx2())
        return "avx2";
    return "baseline";
}

const Table& active() noexcept
{
    if (const Table* chosen = picked.load (std::memory_order_relaxed))
        return *chosen;
    return available (availableCount() - 1);
}

void use (const Table* table) noexcept
{
    picked.store (table, std::memory_order_relaxed);
}

void useBaselineOnly (bool baselineOnly) noexcept
{
    use (baselineOnly ? &baseline() : nullptr);
}
} // namespace nam::kernels
