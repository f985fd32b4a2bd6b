// The AVX-512 kernel set: its table, the matrix products and the per-element steps.
#include "nam/KernelsAvx512.h"

namespace nam::kernels::avx512_impl
{
#include "nam/KernelsCommon.inl"
#include "nam/KernelsMatrix.inl"

// The fused layer, by channel count, from the source that compiles that range.
static void layerImpl (const LayerRun& run)
{
    if (run.channels <= 8)
        layerUpTo8 (run);
    else if (run.channels <= 12)
        layerUpTo12 (run);
    else if (run.channels <= 16)
        layerUpTo16 (run);
    else if (run.channels <= 24)
        layerUpTo24 (run);
    else
        layerUpTo32 (run);
}

static const Table kTable = { accumulateImpl, activateImpl, multiplyImpl, addImpl,  scaleImpl,
                              blendImpl,      filmImpl,     firImpl,      lstmImpl, layerImpl };

const Table& table() noexcept
{
    return kTable;
}
} // namespace nam::kernels::avx512_impl
