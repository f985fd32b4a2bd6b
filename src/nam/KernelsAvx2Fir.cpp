// The AVX2/FMA kernel set: the direct FIR.
#include "nam/KernelsAvx2.h"

namespace nam::kernels::avx2_impl
{
#include "nam/KernelsCommon.inl"
#include "nam/KernelsFir.inl"
} // namespace nam::kernels::avx2_impl
