// The AVX-512 kernel set: fused layers of 15 and 16 channels.
#include "nam/KernelsAvx512.h"

namespace nam::kernels::avx512_impl
{
#include "nam/KernelsCommon.inl"
#include "nam/KernelsLayer.inl"

void layerUpTo16 (const LayerRun& run)
{
    layerInRange<15, 16> (run);
}
} // namespace nam::kernels::avx512_impl
