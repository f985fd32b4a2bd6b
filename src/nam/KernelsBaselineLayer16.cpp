// The baseline x86-64 kernel set: fused layers of 15 and 16 channels.
#include "nam/KernelsBaseline.h"

namespace nam::kernels::baseline_impl
{
#include "nam/KernelsCommon.inl"
#include "nam/KernelsLayer.inl"

void layerUpTo16 (const LayerRun& run)
{
    layerInRange<15, 16> (run);
}
} // namespace nam::kernels::baseline_impl
