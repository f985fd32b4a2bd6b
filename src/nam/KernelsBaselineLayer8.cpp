// The baseline x86-64 kernel set: fused layers of 7 and 8 channels.
#include "nam/KernelsBaseline.h"

namespace nam::kernels::baseline_impl
{
#include "nam/KernelsCommon.inl"
#include "nam/KernelsLayer.inl"

void layerUpTo8 (const LayerRun& run)
{
    layerInRange<7, 8> (run);
}
} // namespace nam::kernels::baseline_impl
