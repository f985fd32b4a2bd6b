// The baseline x86-64 kernel set: fused layers of 20 and 24 channels.
#include "nam/KernelsBaseline.h"

namespace nam::kernels::baseline_impl
{
#include "nam/KernelsCommon.inl"
#include "nam/KernelsLayer.inl"

void layerUpTo24 (const LayerRun& run)
{
    layerInRange<17, 24> (run);
}
} // namespace nam::kernels::baseline_impl
