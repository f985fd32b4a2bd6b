#pragma once

// The settings of the baseline x86-64 kernel set; every source of the set includes this first.
#include "nam/Kernels.h"

#include <immintrin.h>

namespace nam::kernels::baseline_impl
{
// Each 8-lane vector takes two of the 16 SSE registers.
constexpr int kAccumulators = 4;
constexpr int kWideLanes = 8;
constexpr int kChannelUnroll = 8;
constexpr bool kCoefficientsFromMemory = false;
// LSTM layers of more units spill their state from the 16 SSE registers, and the plain
// step runs them as fast (lstmAnyShape).
constexpr int kLstmRegisterUnits = 8;
} // namespace nam::kernels::baseline_impl
