// A kernel set's table (after KernelsMatrix.inl): its own steps and the kernels of the
// set's other sources.

// The fused layer, by channel count, from the source that compiles that range.
static void layerImpl (const LayerRun& run)
{
    switch ((run.channels + 1) / 2)
    {
        case 1: layerUpTo2 (run); return;
        case 2: layerUpTo4 (run); return;
        case 3: layerUpTo6 (run); return;
        case 4: layerUpTo8 (run); return;
        case 5: layerUpTo10 (run); return;
        case 6: layerUpTo12 (run); return;
        case 7: layerUpTo14 (run); return;
        case 8: layerUpTo16 (run); return;
        default: break;
    }
    if (run.channels <= 24)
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
