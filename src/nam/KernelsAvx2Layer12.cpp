// The AVX2/FMA kernel set: fused layers of 12 channels.
#include "nam/KernelsAvx2.h"

namespace nam::kernels::avx2_impl
{
#include "nam/KernelsCommon.inl"
#include "nam/KernelsLayer.inl"

void layerUpTo12 (const LayerRun& run)
{
    layerInRange<11, 12> (run);
}
} // namespace nam::kernels::avx2_impl
