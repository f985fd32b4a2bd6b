// The AVX2/FMA kernel set: fused layers of 32 channels, on the code of 32.
#include "nam/KernelsAvx2.h"

namespace nam::kernels::avx2_impl
{
#include "nam/KernelsCommon.inl"
#include "nam/KernelsLayer.inl"

void layerOfWidth32 (const LayerRun& run)
{
    layerOfWidth<32> (run);
}
} // namespace nam::kernels::avx2_impl
