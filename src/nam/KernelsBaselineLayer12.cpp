// The baseline x86-64 kernel set: fused layers of 12 channels.
#include "nam/KernelsBaseline.h"

namespace nam::kernels::baseline_impl
{
#include "nam/KernelsCommon.inl"
#include "nam/KernelsLayer.inl"

void layerUpTo12 (const LayerRun& run)
{
    layerInRange<11, 12> (run);
}
} // namespace nam::kernels::baseline_impl
