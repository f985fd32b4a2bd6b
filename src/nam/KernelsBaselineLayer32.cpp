// The baseline x86-64 kernel set: fused layers of 32 channels.
#include "nam/KernelsBaseline.h"

namespace nam::kernels::baseline_impl
{
#include "nam/KernelsCommon.inl"
#include "nam/KernelsLayer.inl"

void layerUpTo32 (const LayerRun& run)
{
    layerInRange<25, 32> (run);
}
} // namespace nam::kernels::baseline_impl
