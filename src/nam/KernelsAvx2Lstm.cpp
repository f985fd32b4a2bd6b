// The AVX2/FMA kernel set: the LSTM layers.
#include "nam/KernelsAvx2.h"

namespace nam::kernels::avx2_impl
{
#include "nam/KernelsCommon.inl"
#include "nam/KernelsLstm.inl"
} // namespace nam::kernels::avx2_impl
