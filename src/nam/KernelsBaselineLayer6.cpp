// The baseline x86-64 kernel set: fused layers of 6 channels.
#include "nam/KernelsBaseline.h"

namespace nam::kernels::baseline_impl
{
#include "nam/KernelsCommon.inl"
#include "nam/KernelsLayer.inl"

void layerUpTo6 (const LayerRun& run)
{
    layerInRange<5, 6> (run);
}
} // namespace nam::kernels::baseline_impl
