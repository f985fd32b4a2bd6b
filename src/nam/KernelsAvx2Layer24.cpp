// The AVX2/FMA kernel set: fused layers of 20 and 24 channels, on the code of 24.
#include "nam/KernelsAvx2.h"

namespace nam::kernels::avx2_impl
{
#include "nam/KernelsCommon.inl"
#include "nam/KernelsLayer.inl"

void layerOfWidth24 (const LayerRun& run)
{
    layerOfWidth<24> (run);
}
} // namespace nam::kernels::avx2_impl
