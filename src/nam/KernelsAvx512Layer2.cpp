// The AVX-512 kernel set: fused layers of 2 channels.
#include "nam/KernelsAvx512.h"

namespace nam::kernels::avx512_impl
{
#include "nam/KernelsCommon.inl"
#include "nam/KernelsLayer.inl"

void layerUpTo2 (const LayerRun& run)
{
    layerInRange<1, 2> (run);
}
} // namespace nam::kernels::avx512_impl
