// The AVX2/FMA kernel set: fused layers of 15 and 16 channels.
#include "nam/KernelsAvx2.h"

namespace nam::kernels::avx2_impl
{
#include "nam/KernelsCommon.inl"
#include "nam/KernelsLayer.inl"

void layerUpTo16 (const LayerRun& run)
{
    layerInRange<15, 16> (run);
}
} // namespace nam::kernels::avx2_impl
