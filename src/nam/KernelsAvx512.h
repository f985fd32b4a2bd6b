#pragma once

// The settings of the AVX-512 kernel set; every source of the set includes this first.
// Compiled with -mavx512f -mavx512vl (see CMakeLists.txt); only called after a cpuid check.
// The frame layout is the same as the other sets'; rows that fill whole 16-lane vectors
// (the fused layers, the FIR) run on them, the rest on 8 lanes. The 32 registers let each
// group of frames keep twice as many sums in flight.
#include "nam/Kernels.h"

#include <immintrin.h>

namespace nam::kernels::avx512_impl
{
constexpr int kAccumulators = 16;
constexpr int kWideLanes = 16;
constexpr int kChannelUnroll = 8;
constexpr bool kCoefficientsFromMemory = false;
// LSTM layers of up to this many units keep their state in registers.
constexpr int kLstmRegisterUnits = 16;
} // namespace nam::kernels::avx512_impl
