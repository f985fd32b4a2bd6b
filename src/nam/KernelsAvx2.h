#pragma once

// The settings of the AVX2/FMA kernel set; every source of the set includes this first.
// Compiled with -mavx2 -mfma (see CMakeLists.txt); only called after a cpuid check.
#include "nam/Kernels.h"

#include <immintrin.h>

namespace nam::kernels::avx2_impl
{
// AVX2 has 16 vector registers: 8 sums leave room for the weights of a column.
constexpr int kAccumulators = 8;
constexpr int kWideLanes = 8;
constexpr int kChannelUnroll = 32;
constexpr bool kCoefficientsFromMemory = true;
// LSTM layers of up to this many units keep their state in registers.
constexpr int kLstmRegisterUnits = 16;
} // namespace nam::kernels::avx2_impl
