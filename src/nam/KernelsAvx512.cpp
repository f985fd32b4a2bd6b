// Compiled with -mavx512f -mavx512vl (see CMakeLists.txt); only called after a cpuid check.
// The vectors stay 8 lanes wide, the frame layout is the same; what AVX-512 adds here is
// 32 registers, so each group of frames keeps twice as many sums in flight.
#include "nam/Kernels.h"

namespace nam::kernels::avx512_impl
{
constexpr int kAccumulators = 16;

#include "nam/KernelsImpl.inl"

const Table& table() noexcept
{
    return kTable;
}
} // namespace nam::kernels::avx512_impl
