// The AVX-512 kernel set: fused layers of 32 channels, on the code of 32.
#include "nam/KernelsAvx512.h"

namespace nam::kernels::avx512_impl
{
#include "nam/KernelsCommon.inl"
#include "nam/KernelsLayer.inl"

void layerOfWidth32 (const LayerRun& run)
{
    layerOfWidth<32> (run);
}
} // namespace nam::kernels::avx512_impl
