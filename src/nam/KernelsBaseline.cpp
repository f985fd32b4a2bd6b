// The baseline x86-64 kernel set: its table, the matrix products and the per-element steps.
#include "nam/KernelsBaseline.h"

namespace nam::kernels::baseline_impl
{
#include "nam/KernelsCommon.inl"
#include "nam/KernelsMatrix.inl"
#include "nam/KernelsTable.inl"
} // namespace nam::kernels::baseline_impl
