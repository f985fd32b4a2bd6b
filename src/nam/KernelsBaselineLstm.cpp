// The baseline x86-64 kernel set: the LSTM layers.
#include "nam/KernelsBaseline.h"

namespace nam::kernels::baseline_impl
{
#include "nam/KernelsCommon.inl"
#include "nam/KernelsLstm.inl"
} // namespace nam::kernels::baseline_impl
