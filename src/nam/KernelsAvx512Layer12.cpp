// The AVX-512 kernel set: fused layers of 12 channels.
#include "nam/KernelsAvx512.h"

namespace nam::kernels::avx512_impl
{
#include "nam/KernelsCommon.inl"
#include "nam/KernelsLayer.inl"

void layerUpTo12 (const LayerRun& run)
{
    layerInRange<11, 12> (run);
}
} // namespace nam::kernels::avx512_impl
