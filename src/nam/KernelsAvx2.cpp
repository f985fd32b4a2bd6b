// Compiled with -mavx2 -mfma (see CMakeLists.txt); only called after a cpuid check.
#include "nam/Kernels.h"

namespace nam::kernels::avx2_impl
{
#include "nam/KernelsImpl.inl"

const Table& table() noexcept
{
    return kTable;
}
} // namespace nam::kernels::avx2_impl
