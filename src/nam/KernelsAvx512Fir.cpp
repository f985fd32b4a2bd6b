// The AVX-512 kernel set: the direct FIR.
#include "nam/KernelsAvx512.h"

namespace nam::kernels::avx512_impl
{
#include "nam/KernelsCommon.inl"
#include "nam/KernelsFir.inl"
} // namespace nam::kernels::avx512_impl
