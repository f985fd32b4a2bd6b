// The AVX2/FMA kernel set: fused layers of 32 channels.
#include "nam/KernelsAvx2.h"

namespace nam::kernels::avx2_impl
{
#include "nam/KernelsCommon.inl"
#include "nam/KernelsLayer.inl"

void layerUpTo32 (const LayerRun& run)
{
    layerInRange<25, 32> (run);
}
} // namespace nam::kernels::avx2_impl
