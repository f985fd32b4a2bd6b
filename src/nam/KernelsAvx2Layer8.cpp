// The AVX2/FMA kernel set: fused layers of 1 to 8 channels.
#include "nam/KernelsAvx2.h"

namespace nam::kernels::avx2_impl
{
#include "nam/KernelsCommon.inl"
#include "nam/KernelsLayer.inl"

void layerUpTo8 (const LayerRun& run)
{
    layerInRange<1, 8> (run);
}
} // namespace nam::kernels::avx2_impl
