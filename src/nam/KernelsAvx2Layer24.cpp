// The AVX2/FMA kernel set: fused layers of 20 and 24 channels.
#include "nam/KernelsAvx2.h"

namespace nam::kernels::avx2_impl
{
#include "nam/KernelsCommon.inl"
#include "nam/KernelsLayer.inl"

void layerUpTo24 (const LayerRun& run)
{
    layerInRange<17, 24> (run);
}
} // namespace nam::kernels::avx2_impl
