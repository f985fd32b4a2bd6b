// The AVX-512 kernel set: fused layers of 1 to 8 channels.
#include "nam/KernelsAvx512.h"

namespace nam::kernels::avx512_impl
{
#include "nam/KernelsCommon.inl"
#include "nam/KernelsLayer.inl"

void layerUpTo8 (const LayerRun& run)
{
    layerInRange<1, 8> (run);
}
} // namespace nam::kernels::avx512_impl
