#include "nam/Kernels.h"

namespace nam::kernels::baseline_impl
{
#include "nam/KernelsImpl.inl"

const Table& table() noexcept
{
    return kTable;
}
} // namespace nam::kernels::baseline_impl
