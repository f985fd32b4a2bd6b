// The baseline x86-64 kernel set: fused layers of 9 and 10 channels.
#include "nam/KernelsBaseline.h"

namespace nam::kernels::baseline_impl
{
#include "nam/KernelsCommon.inl"
#include "nam/KernelsLayer.inl"

void layerUpTo10 (const LayerRun& run)
{
    layerInRange<9, 10> (run);
}
} // namespace nam::kernels::baseline_impl
