// The AVX-512 kernel set: fused layers of 20 and 24 channels, on the code of 24.
#include "nam/KernelsAvx512.h"

namespace nam::kernels::avx512_impl
{
#include "nam/KernelsCommon.inl"
#include "nam/KernelsLayer.inl"

void layerOfWidth24 (const LayerRun& run)
{
    layerOfWidth<24> (run);
}
} // namespace nam::kernels::avx512_impl
