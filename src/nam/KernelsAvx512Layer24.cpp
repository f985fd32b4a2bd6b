// The AVX-512 kernel set: fused layers of 20 and 24 channels.
#include "nam/KernelsAvx512.h"

namespace nam::kernels::avx512_impl
{
#include "nam/KernelsCommon.inl"
#include "nam/KernelsLayer.inl"

void layerUpTo24 (const LayerRun& run)
{
    layerInRange<17, 24> (run);
}
} // namespace nam::kernels::avx512_impl
