// The AVX2/FMA kernel set: fused layers of 2 channels.
#include "nam/KernelsAvx2.h"

namespace nam::kernels::avx2_impl
{
#include "nam/KernelsCommon.inl"
#include "nam/KernelsLayer.inl"

void layerUpTo2 (const LayerRun& run)
{
    layerInRange<1, 2> (run);
}
} // namespace nam::kernels::avx2_impl
