// The baseline x86-64 kernel set: the direct FIR.
#include "nam/KernelsBaseline.h"

namespace nam::kernels::baseline_impl
{
#include "nam/KernelsCommon.inl"
#include "nam/KernelsFir.inl"
} // namespace nam::kernels::baseline_impl
