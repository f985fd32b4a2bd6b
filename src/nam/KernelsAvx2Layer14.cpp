// The AVX2/FMA kernel set: fused layers of 13 and 14 channels.
#include "nam/KernelsAvx2.h"

namespace nam::kernels::avx2_impl
{
#include "nam/KernelsCommon.inl"
#include "nam/KernelsLayer.inl"

void layerUpTo14 (const LayerRun& run)
{
    layerInRange<13, 14> (run);
}
} // namespace nam::kernels::avx2_impl
