// The AVX2/FMA kernel set: fused layers of 9 and 10 channels.
#include "nam/KernelsAvx2.h"

namespace nam::kernels::avx2_impl
{
#include "nam/KernelsCommon.inl"
#include "nam/KernelsLayer.inl"

void layerUpTo10 (const LayerRun& run)
{
    layerInRange<9, 10> (run);
}
} // namespace nam::kernels::avx2_impl
