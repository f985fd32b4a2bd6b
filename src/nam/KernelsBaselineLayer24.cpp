// The baseline x86-64 kernel set: fused layers of 20 and 24 channels, on the code of 24.
#include "nam/KernelsBaseline.h"

namespace nam::kernels::baseline_impl
{
#include "nam/KernelsCommon.inl"
#include "nam/KernelsLayer.inl"

void layerOfWidth24 (const LayerRun& run)
{
    layerOfWidth<24> (run);
}
} // namespace nam::kernels::baseline_impl
