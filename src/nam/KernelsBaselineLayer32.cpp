// The baseline x86-64 kernel set: fused layers of 32 channels, on the code of 32.
#include "nam/KernelsBaseline.h"

namespace nam::kernels::baseline_impl
{
#include "nam/KernelsCommon.inl"
#include "nam/KernelsLayer.inl"

void layerOfWidth32 (const LayerRun& run)
{
    layerOfWidth<32> (run);
}
} // namespace nam::kernels::baseline_impl
