// The AVX2/FMA kernel set: its table, the matrix products and the per-element steps.
#include "nam/KernelsAvx2.h"

namespace nam::kernels::avx2_impl
{
#include "nam/KernelsCommon.inl"
#include "nam/KernelsMatrix.inl"
#include "nam/KernelsTable.inl"
} // namespace nam::kernels::avx2_impl
