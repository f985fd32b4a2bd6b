// The AVX-512 kernel set: fused layers of 13 and 14 channels.
#include "nam/KernelsAvx512.h"

namespace nam::kernels::avx512_impl
{
#include "nam/KernelsCommon.inl"
#include "nam/KernelsLayer.inl"

void layerUpTo14 (const LayerRun& run)
{
    layerInRange<13, 14> (run);
}
} // namespace nam::kernels::avx512_impl
