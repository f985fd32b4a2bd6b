// The AVX-512 kernel set: its table, the matrix products and the per-element steps.
#include "nam/KernelsAvx512.h"

namespace nam::kernels::avx512_impl
{
#include "nam/KernelsCommon.inl"
#include "nam/KernelsMatrix.inl"
#include "nam/KernelsTable.inl"
} // namespace nam::kernels::avx512_impl
