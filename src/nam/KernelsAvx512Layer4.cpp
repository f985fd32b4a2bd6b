// The AVX-512 kernel set: fused layers of 3 and 4 channels.
#include "nam/KernelsAvx512.h"

namespace nam::kernels::avx512_impl
{
#include "nam/KernelsCommon.inl"
#include "nam/KernelsLayer.inl"

void layerUpTo4 (const LayerRun& run)
{
    layerInRange<3, 4> (run);
}
} // namespace nam::kernels::avx512_impl
