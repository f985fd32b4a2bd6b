// The baseline x86-64 kernel set: fused layers of 13 and 14 channels.
#include "nam/KernelsBaseline.h"

namespace nam::kernels::baseline_impl
{
#include "nam/KernelsCommon.inl"
#include "nam/KernelsLayer.inl"

void layerUpTo14 (const LayerRun& run)
{
    layerInRange<13, 14> (run);
}
} // namespace nam::kernels::baseline_impl
