// The AVX-512 kernel set: fused layers of 7 and 8 channels.
#include "nam/KernelsAvx512.h"

namespace nam::kernels::avx512_impl
{
#include "nam/KernelsCommon.inl"
#include "nam/KernelsLayer.inl"

void layerUpTo8 (const LayerRun& run)
{
    layerInRange<7, 8> (run);
}
} // namespace nam::kernels::avx512_impl
