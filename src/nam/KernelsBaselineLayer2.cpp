// The baseline x86-64 kernel set: fused layers of 2 channels.
#include "nam/KernelsBaseline.h"

namespace nam::kernels::baseline_impl
{
#include "nam/KernelsCommon.inl"
#include "nam/KernelsLayer.inl"

void layerUpTo2 (const LayerRun& run)
{
    layerInRange<1, 2> (run);
}
} // namespace nam::kernels::baseline_impl
