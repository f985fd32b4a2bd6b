// The AVX2/FMA kernel set: fused layers of 6 channels.
#include "nam/KernelsAvx2.h"

namespace nam::kernels::avx2_impl
{
#include "nam/KernelsCommon.inl"
#include "nam/KernelsLayer.inl"

void layerUpTo6 (const LayerRun& run)
{
    layerInRange<5, 6> (run);
}
} // namespace nam::kernels::avx2_impl
