// The AVX-512 kernel set: the LSTM layers.
#include "nam/KernelsAvx512.h"

namespace nam::kernels::avx512_impl
{
#include "nam/KernelsCommon.inl"
#include "nam/KernelsLstm.inl"
} // namespace nam::kernels::avx512_impl
