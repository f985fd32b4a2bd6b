// The AVX-512 kernel set: fused layers of 16 channels, and of 9 to 15 but 12 on the code of 16.
#include "nam/KernelsAvx512.h"

namespace nam::kernels::avx512_impl
{
#include "nam/KernelsCommon.inl"
#include "nam/KernelsLayer.inl"

void layerUpTo16 (const LayerRun& run)
{
    layerInRange<15, 16> (run);
}

void layerOfWidth16 (const LayerRun& run)
{
    layerOfWidth<16> (run);
}
} // namespace nam::kernels::avx512_impl
