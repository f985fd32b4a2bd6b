// The baseline x86-64 kernel set: fused layers of 3 and 4 channels.
#include "nam/KernelsBaseline.h"

namespace nam::kernels::baseline_impl
{
#include "nam/KernelsCommon.inl"
#include "nam/KernelsLayer.inl"

void layerUpTo4 (const LayerRun& run)
{
    layerInRange<3, 4> (run);
}
} // namespace nam::kernels::baseline_impl
