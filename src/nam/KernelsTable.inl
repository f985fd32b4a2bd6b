// A kernel set's table (after KernelsMatrix.inl): its own steps and the kernels of the
// set's other sources.

// The fused layer, by channel count, from the source that compiles that range; the counts
// without code of their own run the code of their padded width.
static void layerImpl (const LayerRun& run)
{
    if (! fusedLayerHasOwnCode (run.channels))
    {
        switch ((run.channels + 7) / 8)
        {
            case 1: layerOfWidth8 (run); return;
            case 2: layerOfWidth16 (run); return;
            case 3: layerOfWidth24 (run); return;
            default: layerOfWidth32 (run); return;
        }
    }
    switch ((run.channels + 1) / 2)
    {
        case 1: layerUpTo2 (run); return;
        case 2: layerUpTo4 (run); return;
        case 3: layerUpTo6 (run); return;
        case 4: layerUpTo8 (run); return;
        case 6: layerUpTo12 (run); return;
        default: layerUpTo16 (run); return;
    }
}

static const Table kTable = { accumulateImpl, activateImpl, multiplyImpl, addImpl,  scaleImpl,
                              blendImpl,      filmImpl,     firImpl,      lstmImpl, layerImpl };

const Table& table() noexcept
{
    return kTable;
}
