// The fused WaveNet layer of a kernel set (after KernelsCommon.inl).

// The sanitized test builds compile one layer per channel count and form, the activation
// looked up per vector, instead of one per activation kind: the loads and stores the
// sanitizers check are the same for every kind, and the compile is several times shorter.
#if TONEWELL_NAM_GENERIC_ACTIVATIONS
constexpr bool kGenericActivationsOnly = true;
#else
constexpr bool kGenericActivationsOnly = false;
#endif

// A layer's channel count C: C > 0 is fixed at compile time; C = -W stands for any count up to
// the padded width W, read from the run. The counts of their own are the common ones; the
// others share the code of their width, whose loops over the channels then count at run time.
template <int C>
constexpr int paddedChannels()
{
    return C > 0 ? 8 * ((C + 7) / 8) : -C;
}

template <int C>
NAM_INLINE int channelCount (const LayerRun& run)
{
    if constexpr (C > 0)
        return C;
    else
        return run.channels;
}

// The head sum of F frames from t += head1x1Bias + Σ over the C channels of a head1x1 column
// times the frame's activation, summed in the order the separate passes sum them (the
// product from its bias, then into the head sum).
template <int C, int F, int S>
NAM_INLINE void addHead1x1 (const LayerRun& run, const float (*a)[S], int t)
{
    const int rows = run.head1x1Rows8 * 8;
    for (int r = 0; r < run.head1x1Rows8; ++r)
    {
        V8 acc[F];
        for (int f = 0; f < F; ++f)
            acc[f] = load (run.head1x1Bias + 8 * r);
        for (int c = 0; c < channelCount<C> (run); ++c)
        {
            const V8 w = load (run.head1x1Weights + c * rows + 8 * r);
            for (int f = 0; f < F; ++f)
                acc[f] += w * splat (a[f][c]);
        }
        for (int f = 0; f < F; ++f)
        {
            float* h = run.headSum + (t + f) * rows + 8 * r;
            store (h, load (h) + acc[f]);
        }
    }
}

// One group of F frames of a fused layer, from frame t, on vectors V (8 or 16 lanes; the
// padded channels split evenly into them). Per frame the sums run in the same order as a
// frame-by-frame loop would run them, whatever V is.
template <class V, int C, bool Gated, int F, bool Head1x1>
NAM_INLINE void layerGroup (const LayerRun& run, const ActivationParams& act, const ActivationParams& gate, int t)
{
    constexpr int L = Lanes<V>::count;
    constexpr int S = paddedChannels<C>(); // the frame stride
    const int channels = channelCount<C> (run);
    constexpr int R = S / L;             // vectors per frame
    constexpr int Z = Gated ? 2 * R : R; // conv row vectors
    constexpr int ZS = Z * L;            // conv rows
    const int tapStride = run.dilation * S;
    const float* x = run.input + t * S;
    V acc[F][Z];
    for (int f = 0; f < F; ++f)
        for (int r = 0; r < Z; ++r)
            acc[f][r] = load<V> (run.convBias + L * r);
    const float* xk = x - (run.kernel - 1) * tapStride;
    const float* w = run.convWeights;
    for (int k = 0; k < run.kernel; ++k, xk += tapStride, w += channels * ZS)
    {
#pragma GCC unroll kChannelUnroll
        for (int c = 0; c < channels; ++c)
        {
            V wv[Z];
            for (int r = 0; r < Z; ++r)
                wv[r] = load<V> (w + c * ZS + L * r);
            for (int f = 0; f < F; ++f)
            {
                const V b = splat<V> (xk[f * S + c]);
                for (int r = 0; r < Z; ++r)
                    acc[f][r] += wv[r] * b;
            }
        }
    }
    const float* cond = run.condition + t * run.conditionStride;
    for (int c = 0; c < run.conditionSize; ++c)
    {
        V wv[Z];
        for (int r = 0; r < Z; ++r)
            wv[r] = load<V> (run.mixinWeights + c * ZS + L * r);
        for (int f = 0; f < F; ++f)
        {
            const V b = splat<V> (cond[f * run.conditionStride + c]);
            for (int r = 0; r < Z; ++r)
                acc[f][r] += wv[r] * b;
        }
    }
    alignas (64) float a[F][S];
    for (int f = 0; f < F; ++f)
        for (int r = 0; r < R; ++r)
        {
            V v = activateOne<V, kCoefficientsFromMemory> (act, acc[f][r], L * r);
            if (Gated)
                v *= activateOne<V, kCoefficientsFromMemory> (gate, acc[f][R + r], L * r);
            store (a[f] + L * r, v);
            if constexpr (! Head1x1)
            {
                float* h = run.headSum + (t + f) * S + L * r;
                store (h, load<V> (h) + v);
            }
        }
    if constexpr (Head1x1)
        addHead1x1<C, F, S> (run, a, t);
    float* out = run.output + t * S;
    if (run.layer1x1Weights == nullptr)
    {
        for (int f = 0; f < F; ++f)
            for (int r = 0; r < R; ++r)
                store (out + f * S + L * r, load<V> (x + f * S + L * r));
        return;
    }
    V res[F][R];
    for (int f = 0; f < F; ++f)
        for (int r = 0; r < R; ++r)
            res[f][r] = load<V> (run.layer1x1Bias + L * r) + load<V> (x + f * S + L * r);
#pragma GCC unroll kChannelUnroll
    for (int c = 0; c < channels; ++c)
    {
        V wv[R];
        for (int r = 0; r < R; ++r)
            wv[r] = load<V> (run.layer1x1Weights + c * S + L * r);
        for (int f = 0; f < F; ++f)
        {
            const V b = splat<V> (a[f][c]);
            for (int r = 0; r < R; ++r)
                res[f][r] += wv[r] * b;
        }
    }
    for (int f = 0; f < F; ++f)
        for (int r = 0; r < R; ++r)
            store (out + f * S + L * r, res[f][r]);
}

// A known kind fixed at compile time, so the activation compiles to straight code that
// interleaves across the frames of a group; Identity stands for "any other kind", looked
// up per vector.
template <ActivationKind A>
NAM_INLINE ActivationParams fixedKind (const ActivationParams& a)
{
    return A == ActivationKind::Identity ? a
                                         : ActivationParams { A, a.slope, a.low, a.high, a.lowSlope, a.highSlope,
                                                              a.rowSlopes };
}

// The vectors a layer of C channels runs on: 16 lanes where the set has them and the
// padded channels fill them.
template <int C>
using LayerVector = RowVector<paddedChannels<C>()>;

template <int C, bool Gated>
constexpr int layerRowVectors()
{
    constexpr int R = paddedChannels<C>() / Lanes<LayerVector<C>>::count;
    return Gated ? 2 * R : R;
}

// Frames t.. of the layer: whole groups of F, then the rest in halving groups. G is the
// gate's kind, as A is the activation's.
template <int C, ActivationKind A, bool Gated, ActivationKind G, int F, bool Head1x1 = false>
static void layerFrames (const LayerRun& run, int t)
{
    const ActivationParams act = fixedKind<A> (run.activation);
    const ActivationParams gate = fixedKind<G> (run.gate);
    for (; t + F <= run.frames; t += F)
        layerGroup<LayerVector<C>, C, Gated, F, Head1x1> (run, act, gate, t);
    if constexpr (F > 1)
        layerFrames<C, A, Gated, G, F / 2, Head1x1> (run, t);
}

template <int C, ActivationKind A, bool Gated>
static void layerAs (const LayerRun& run)
{
    constexpr int Z = layerRowVectors<C, Gated>();
    // head1x1 only where fusedHead1x1Supports: ungated, a count and a kind of its own.
    if constexpr (! Gated && C > 0 && (A != ActivationKind::Identity || kGenericActivationsOnly))
        if (run.head1x1Weights != nullptr)
        {
            layerFrames<C, A, false, ActivationKind::Identity, framesPerGroup (Z), true> (run, 0);
            return;
        }
    // Gated layers nearly always gate with a sigmoid.
    if constexpr (Gated && ! kGenericActivationsOnly)
        if (run.gate.kind == ActivationKind::Sigmoid)
        {
            layerFrames<C, A, Gated, ActivationKind::Sigmoid, framesPerGroup (Z)> (run, 0);
            return;
        }
    // A gated layer of a kind of its own comes here with a sigmoid gate only (see
    // layerForActivation): any other gate is looked up with its activation.
    constexpr ActivationKind Rest = Gated ? ActivationKind::Identity : A;
    layerFrames<C, Rest, Gated, ActivationKind::Identity, framesPerGroup (Z)> (run, 0);
}

template <int C, bool Gated>
static void layerForActivation (const LayerRun& run)
{
    if constexpr (kGenericActivationsOnly)
        layerAs<C, ActivationKind::Identity, Gated> (run);
    // The counts without code of their own (no common capture has them) fix only tanh, the
    // usual activation, ungated; every other kind and every gated layer is looked up.
    else if constexpr (C < 0)
    {
        if (! Gated && run.activation.kind == ActivationKind::Tanh)
            layerAs<C, ActivationKind::Tanh, Gated> (run);
        else
            layerAs<C, ActivationKind::Identity, Gated> (run);
    }
    // Gated layers are the legacy form, tanh gated by a sigmoid: any other activation is
    // looked up per vector rather than compiled once more for every channel count.
    else if constexpr (Gated)
    {
        if (run.activation.kind == ActivationKind::Tanh && run.gate.kind == ActivationKind::Sigmoid)
            layerAs<C, ActivationKind::Tanh, Gated> (run);
        else
            layerAs<C, ActivationKind::Identity, Gated> (run);
    }
    else
    {
        switch (run.activation.kind)
        {
            case ActivationKind::Tanh: layerAs<C, ActivationKind::Tanh, Gated> (run); return;
            case ActivationKind::ReLU: layerAs<C, ActivationKind::ReLU, Gated> (run); return;
            case ActivationKind::LeakyReLU: layerAs<C, ActivationKind::LeakyReLU, Gated> (run); return;
            case ActivationKind::Hardtanh: layerAs<C, ActivationKind::Hardtanh, Gated> (run); return;
            default: layerAs<C, ActivationKind::Identity, Gated> (run); return;
        }
    }
}

template <int C>
static void layerForChannels (const LayerRun& run)
{
    if (run.gated)
        layerForActivation<C, true> (run);
    else
        layerForActivation<C, false> (run);
}

// The fused layers of C..Last channels that have code of their own (fusedLayerHasOwnCode).
// Each range is compiled in a source of its own (see layerImpl).
template <int C, int Last>
static void layerInRange (const LayerRun& run)
{
    if constexpr (C <= Last)
    {
        if constexpr (fusedLayerHasOwnCode (C))
            if (run.channels == C)
            {
                layerForChannels<C> (run);
                return;
            }
        layerInRange<C + 1, Last> (run);
    }
}

// The fused layers of the other channel counts up to the padded width W (W − 7..W).
template <int W>
static void layerOfWidth (const LayerRun& run)
{
    layerForChannels<-W> (run);
}
