// The AVX2/FMA kernel set: fused layers of 8 channels, and of 1, 5 and 7 on the code of 8.
#include "nam/KernelsAvx2.h"

namespace nam::kernels::avx2_impl
{
#include "nam/KernelsCommon.inl"
#include "nam/KernelsLayer.inl"

void layerUpTo8 (const LayerRun& run)
{
    layerInRange<7, 8> (run);
}

void layerOfWidth8 (const LayerRun& run)
{
    layerOfWidth<8> (run);
}
} // namespace nam::kernels::avx2_impl
