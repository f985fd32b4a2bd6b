// The LSTM layers of a kernel set (after KernelsCommon.inl).

// One step of the cell from its gates. The i, f and o rows arrive halved and the cell
// state is kept doubled (see LstmLayer), so with T = tanh of each gate, σ = (1 + T)/2 and
//   2c' = (1 + Tf)·c + (1 + Ti)·g,   h = σo · tanh(2c'/2):
// one short tanh for every gate, and two steps from the gates to the new state.
NAM_INLINE void lstmCell(V8 gi, V8 gf, V8 gg, V8 go, V8& cell, V8& hidden)
{
    const V8 ti = vtanhShort(gi);
    const V8 tf = vtanhShort(gf);
    const V8 tg = vtanhShort(gg);
    const V8 o = splat(0.5f) * vtanhShort(go) + splat(0.5f);
    const V8 c = splat(0.5f) * cell;
    cell = (tf * c + c) + (ti * tg + tg);
    hidden = o * vtanhShort<V8, 2>(cell);
}

// One time step of one LSTM layer with its gate vectors in the scratch, for any width.
// The padded hidden units are always zero, so their weight columns are skipped.
static void lstmStep(LstmLayer& layer, const float* x, float* g)
{
    const int h8 = layer.hidden8;
    const int gateVectors = 4 * h8;
    const int gateRows = gateVectors * 8;
    const int hiddenColumns = layer.hiddenSize > 0 ? layer.hiddenSize : h8 * 8;
    for (int r = 0; r < gateVectors; ++r)
        store(g + 8 * r, load(layer.bias + 8 * r));
    const float* w = layer.weights;
    for (int c = 0; c < layer.inputs; ++c, w += gateRows)
    {
        const V8 b = splat(x[c]);
        for (int r = 0; r < gateVectors; ++r)
            store(g + 8 * r, load(g + 8 * r) + load(w + 8 * r) * b);
    }
    for (int c = 0; c < hiddenColumns; ++c, w += gateRows)
    {
        const V8 b = splat(layer.hidden[c]);
        for (int r = 0; r < gateVectors; ++r)
            store(g + 8 * r, load(g + 8 * r) + load(w + 8 * r) * b);
    }
    for (int r = 0; r < h8; ++r)
    {
        V8 cell = load(layer.cell + 8 * r);
        V8 hidden;
        lstmCell(load(g + 8 * r), load(g + 8 * (h8 + r)), load(g + 8 * (2 * h8 + r)), load(g + 8 * (3 * h8 + r)),
                 cell, hidden);
        store(layer.cell + 8 * r, cell);
        store(layer.hidden + 8 * r, hidden);
    }
}

NAM_INLINE void lstmHead(const LstmRun& run, const float* h, int t)
{
    float* y = run.output + t * run.outRows8 * 8;
    for (int r = 0; r < run.outRows8; ++r)
    {
        V8 acc = load(run.headBias + 8 * r);
        const float* w = run.headWeights + 8 * r;
        for (int c = 0; c < run.headColumns; ++c, w += run.outRows8 * 8)
            acc += load(w) * splat(h[c]);
        store(y + 8 * r, acc);
    }
}

static void lstmAnyShape(const LstmRun& run)
{
    for (int t = 0; t < run.frames; ++t)
    {
        const float* x = run.input + t * run.inputStride;
        for (int l = 0; l < run.layerCount; ++l)
        {
            lstmStep(run.layers[l], x, run.gates);
            x = run.layers[l].hidden;
        }
        lstmHead(run, x, t);
    }
}

template <int Lane>
NAM_INLINE V8 broadcastLane(V8 v)
{
    return __builtin_shuffle(v, I8 { Lane, Lane, Lane, Lane, Lane, Lane, Lane, Lane });
}

// gates += Σ over hidden columns C.. of w (gateRows apart) times the units of h, the
// columns dealt alternately into `gates` and `other` so two chains of sums run side by
// side. Each unit is taken from its register lane: no trip through memory.
template <int H, int C, int G>
NAM_INLINE void lstmAddHidden(V8* gates, V8* other, const float* w, int gateRows, const V8* h)
{
    if constexpr (C < H)
    {
        const V8 b = broadcastLane<C % 8>(h[C / 8]);
        for (int r = 0; r < G; ++r)
        {
            if constexpr (C % 2 == 0)
                gates[r] += load(w + 8 * r) * b;
            else if constexpr (C == 1)
                other[r] = load(w + 8 * r) * b;
            else
                other[r] += load(w + 8 * r) * b;
        }
        lstmAddHidden<H, C + 1, G>(gates, other, w + gateRows, gateRows, h);
    }
}

template <int H, int G>
NAM_INLINE void lstmAddHidden(V8* gates, const float* w, int gateRows, const V8* h)
{
    V8 other[G];
    lstmAddHidden<H, 0, G>(gates, other, w, gateRows, h);
    if constexpr (H > 1)
        for (int r = 0; r < G; ++r)
            gates[r] += other[r];
}

// The gates of one step of a layer of lstmInRegisters: bias, then the first layer's input x
// (First) or else the layer's own past state and then the new state of the layer below.
template <int H, bool First>
NAM_INLINE void inRegistersGates(const LstmLayer& layer, const float* x, const V8* below, const V8* own, V8* g)
{
    constexpr int G = 4 * ((H + 7) / 8);
    constexpr int gateRows = 8 * G;
    for (int r = 0; r < G; ++r)
        g[r] = load(layer.bias + 8 * r);
    const float* hiddenWeights = layer.weights + layer.inputs * gateRows;
    if constexpr (First)
    {
        const float* w = layer.weights;
        for (int i = 0; i < layer.inputs; ++i, w += gateRows)
        {
            const V8 b = splat(x[i]);
            for (int r = 0; r < G; ++r)
                g[r] += load(w + 8 * r) * b;
        }
        lstmAddHidden<H, G>(g, hiddenWeights, gateRows, own);
    }
    else
    {
        lstmAddHidden<H, G>(g, hiddenWeights, gateRows, own);
        lstmAddHidden<H, G>(g, layer.weights, gateRows, below);
    }
}

template <int H>
NAM_INLINE void inRegistersCells(const V8* g, V8* c, V8* h)
{
    constexpr int H8 = (H + 7) / 8;
    for (int r = 0; r < H8; ++r)
        lstmCell(g[r], g[H8 + r], g[2 * H8 + r], g[3 * H8 + r], c[r], h[r]);
}

// Steps Layers layers over `frames` frames: gates(l, t, g) sums layer l's G gate vectors at
// frame t from the current states, cells(l, g) steps its cell with them, head(t) writes frame
// t's output from the top layer.
template <class V, int Layers, int G, class Gates, class Cells, class Head>
NAM_INLINE void stepLayers(int frames, Gates gates, Cells cells, Head head)
{
    V g[G];
    if constexpr (Layers == 2)
    {
        // The upper layer at frame t and the lower one at t + 1 wait only on the lower one at
        // t: side by side in one stretch of code, the two recurrences overlap instead of
        // taking turns. Each step computes what it computes in frame order.
        if (frames <= 0)
            return;
        gates(0, 0, g);
        cells(0, g);
        int t = 0;
        for (; t + 1 < frames; ++t)
        {
            V lower[G];
            gates(1, t, g);
            gates(0, t + 1, lower);
            cells(1, g);
            cells(0, lower);
            head(t);
        }
        gates(1, t, g);
        cells(1, g);
        head(t);
    }
    else
        for (int t = 0; t < frames; ++t)
        {
            for (int l = 0; l < Layers; ++l)
            {
                gates(l, t, g);
                cells(l, g);
            }
            head(t);
        }
}

// Layers layers of H hidden units each (H ≤ 16): the hidden and cell state stay in
// registers from sample to sample, so a step waits on no store.
template <int Layers, int H>
static void lstmInRegisters(const LstmRun& run)
{
    constexpr int H8 = (H + 7) / 8;
    constexpr int G = 4 * H8;
    V8 h[Layers][H8];
    V8 c[Layers][H8];
    for (int l = 0; l < Layers; ++l)
        for (int r = 0; r < H8; ++r)
        {
            h[l][r] = load(run.layers[l].hidden + 8 * r);
            c[l][r] = load(run.layers[l].cell + 8 * r);
        }
    stepLayers<V8, Layers, G>(
        run.frames,
        [&](int l, int t, V8* g) __attribute__((always_inline)) {
            if (l == 0)
                inRegistersGates<H, true>(run.layers[0], run.input + t * run.inputStride, nullptr, h[0], g);
            else
                inRegistersGates<H, false>(run.layers[l], nullptr, h[l - 1], h[l], g);
        },
        [&](int l, const V8* g) __attribute__((always_inline)) { inRegistersCells<H>(g, c[l], h[l]); },
        [&](int t) __attribute__((always_inline)) {
            alignas(32) float last[8 * H8];
            for (int r = 0; r < H8; ++r)
                store(last + 8 * r, h[Layers - 1][r]);
            lstmHead(run, last, t);
        });
    for (int l = 0; l < Layers; ++l)
        for (int r = 0; r < H8; ++r)
        {
            store(run.layers[l].hidden + 8 * r, h[l][r]);
            store(run.layers[l].cell + 8 * r, c[l][r]);
        }
}

// Small layers with the gates two to a vector: a = [i | g] and b = [f | o], each gate in
// half the lanes (H ≤ half), so the gates take half the multiply-adds and activations of
// one gate per vector. The cell needs the halves side by side, which a swap of the halves
// gives; the state lives in the low half and the high half is kept at zero. Each lane
// computes exactly what lstmCell computes, in the same order.
template <class V>
NAM_INLINE V swapHalves(V v)
{
    if constexpr (Lanes<V>::count == 16)
        return __builtin_shuffle(v, I16 { 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7 });
    else
        return __builtin_shuffle(v, I8 { 4, 5, 6, 7, 0, 1, 2, 3 });
}

template <int Lane, class V>
NAM_INLINE V broadcastLaneOf(V v)
{
    if constexpr (Lanes<V>::count == 16)
        return __builtin_shuffle(v, I16 { Lane, Lane, Lane, Lane, Lane, Lane, Lane, Lane, Lane, Lane, Lane, Lane,
                                          Lane, Lane, Lane, Lane });
    else
        return __builtin_shuffle(v, I8 { Lane, Lane, Lane, Lane, Lane, Lane, Lane, Lane });
}

// The floats of the low half; the high half zero.
template <class V>
NAM_INLINE V loadLowHalf(const float* p)
{
    V v = splat<V>(0.0f);
    __builtin_memcpy(&v, p, sizeof(V) / 2);
    return v;
}

template <class V>
NAM_INLINE void storeLowHalf(float* p, V v)
{
    __builtin_memcpy(p, &v, sizeof(V) / 2);
}

// One packed column (a then b) from a column of the one-gate-per-vector layout.
template <class V>
NAM_INLINE void packColumn(V* packed, const float* column, int gateRows)
{
    constexpr int P = Lanes<V>::count / 2;
    const int gateStride = gateRows / 4;
    float a[2 * P], b[2 * P];
    __builtin_memcpy(a, column, sizeof(float) * P);
    __builtin_memcpy(a + P, column + 2 * gateStride, sizeof(float) * P);
    __builtin_memcpy(b, column + gateStride, sizeof(float) * P);
    __builtin_memcpy(b + P, column + 3 * gateStride, sizeof(float) * P);
    packed[0] = load<V>(a);
    packed[1] = load<V>(b);
}

// g[0..1] += Σ over the H columns of w (two vectors each) times the units of h, the
// columns dealt alternately into two chains as lstmAddHidden does.
template <class V, int H, int C>
NAM_INLINE void packedAddHidden(V* g, V* other, const V* w, V h)
{
    if constexpr (C < H)
    {
        const V b = broadcastLaneOf<C>(h);
        for (int r = 0; r < 2; ++r)
        {
            if constexpr (C % 2 == 0)
                g[r] += w[2 * C + r] * b;
            else if constexpr (C == 1)
                other[r] = w[2 * C + r] * b;
            else
                other[r] += w[2 * C + r] * b;
        }
        packedAddHidden<V, H, C + 1>(g, other, w, h);
    }
}

template <class V, int H>
NAM_INLINE void packedAddHidden(V* g, const V* w, V h)
{
    V other[2];
    packedAddHidden<V, H, 0>(g, other, w, h);
    if constexpr (H > 1)
        for (int r = 0; r < 2; ++r)
            g[r] += other[r];
}

template <class V>
NAM_INLINE void packedCellOf(V a, V b, V& cell, V& hidden)
{
    typedef typename Lanes<V>::Int I;
    constexpr int P = Lanes<V>::count / 2;
    I lowMask;
    for (int i = 0; i < Lanes<V>::count; ++i)
        lowMask[i] = i < P ? -1 : 0;
    const V ta = vtanhShort(a);       // [ti | tg]
    const V tb = vtanhShort(b);       // [tf | to]
    const V sa = swapHalves(ta);      // [tg | ti]
    const V sb = swapHalves(tb);      // [to | tf]
    const V o = splat<V>(0.5f) * sb + splat<V>(0.5f);
    const V c = splat<V>(0.5f) * cell;
    cell = (V) ((I) ((tb * c + c) + (ta * sa + sa)) & lowMask);
    hidden = o * vtanhShort<V, 2>(cell);
}

// bias + Σ over the H units of h of their head columns, in lstmHead's order.
template <int H, int C = 0>
NAM_INLINE V8 packedHead(V8 acc, const V8* weights, V8 h)
{
    if constexpr (C < H)
        return packedHead<H, C + 1>(acc + weights[C] * broadcastLaneOf<C>(h), weights, h);
    else
        return acc;
}

constexpr int kPackedLstmInputs = 8;

template <class V, int Layers, int H>
static void lstmPacked(const LstmRun& run)
{
    constexpr int L = Lanes<V>::count;
    // Per layer: the input columns, then the H hidden columns, two vectors each.
    constexpr int maxColumns = kPackedLstmInputs + H;
    V weights[Layers][2 * maxColumns];
    V bias[Layers][2];
    int inputs[Layers];
    V h[Layers];
    V c[Layers];
    for (int l = 0; l < Layers; ++l)
    {
        const LstmLayer& layer = run.layers[l];
        const int gateRows = 32;
        inputs[l] = layer.inputs;
        packColumn<V>(bias[l], layer.bias, gateRows);
        for (int i = 0; i < layer.inputs; ++i)
            packColumn<V>(weights[l] + 2 * i, layer.weights + i * gateRows, gateRows);
        for (int j = 0; j < H; ++j)
            packColumn<V>(weights[l] + 2 * (layer.inputs + j), layer.weights + (layer.inputs + j) * gateRows, gateRows);
        h[l] = loadLowHalf<V>(layer.hidden);
        c[l] = loadLowHalf<V>(layer.cell);
    }
    // One vector of outputs and H columns: the head's weights stay in registers and the
    // units come from their lanes.
    const bool oneHeadVector = run.outRows8 == 1 && run.headColumns == H;
    V8 headWeights[H];
    V8 headBias = splat(0.0f);
    if (oneHeadVector)
    {
        headBias = load(run.headBias);
        for (int c = 0; c < H; ++c)
            headWeights[c] = load(run.headWeights + 8 * c);
    }
    stepLayers<V, Layers, 2>(
        run.frames,
        [&](int l, int t, V* g) __attribute__((always_inline)) {
            g[0] = bias[l][0];
            g[1] = bias[l][1];
            const V* hiddenWeights = weights[l] + 2 * inputs[l];
            if (l == 0)
            {
                const float* x = run.input + t * run.inputStride;
                for (int i = 0; i < inputs[0]; ++i)
                {
                    const V b = splat<V>(x[i]);
                    g[0] += weights[0][2 * i] * b;
                    g[1] += weights[0][2 * i + 1] * b;
                }
                packedAddHidden<V, H>(g, hiddenWeights, h[0]);
            }
            else
            {
                packedAddHidden<V, H>(g, hiddenWeights, h[l]);
                packedAddHidden<V, H>(g, weights[l], h[l - 1]);
            }
        },
        [&](int l, const V* g) __attribute__((always_inline)) { packedCellOf<V>(g[0], g[1], c[l], h[l]); },
        [&](int t) __attribute__((always_inline)) {
            if constexpr (L == 8)
                if (oneHeadVector)
                {
                    store(run.output + t * 8, packedHead<H>(headBias, headWeights, h[Layers - 1]));
                    return;
                }
            alignas(64) float last[L];
            store(last, h[Layers - 1]);
            lstmHead(run, last, t);
        });
    for (int l = 0; l < Layers; ++l)
    {
        storeLowHalf(run.layers[l].hidden, h[l]);
        storeLowHalf(run.layers[l].cell, c[l]);
    }
}

template <class V, int Layers>
static bool lstmPackedForSize(const LstmRun& run, int hidden)
{
    constexpr int P = Lanes<V>::count / 2;
    if (run.layers[0].inputs > kPackedLstmInputs || hidden > P)
        return false;
    switch (hidden)
    {
        case 1: lstmPacked<V, Layers, 1>(run); return true;
        case 2: lstmPacked<V, Layers, 2>(run); return true;
        case 3: lstmPacked<V, Layers, 3>(run); return true;
        case 4: lstmPacked<V, Layers, 4>(run); return true;
        default: break;
    }
    if constexpr (P == 8)
        switch (hidden)
        {
            case 5: lstmPacked<V, Layers, 5>(run); return true;
            case 6: lstmPacked<V, Layers, 6>(run); return true;
            case 7: lstmPacked<V, Layers, 7>(run); return true;
            case 8: lstmPacked<V, Layers, 8>(run); return true;
            default: break;
        }
    return false;
}

template <int Layers>
static bool lstmForSize(const LstmRun& run, int hidden)
{
    switch (hidden)
    {
        case 1: lstmInRegisters<Layers, 1>(run); return true;
        case 2: lstmInRegisters<Layers, 2>(run); return true;
        case 3: lstmInRegisters<Layers, 3>(run); return true;
        case 4: lstmInRegisters<Layers, 4>(run); return true;
        case 5: lstmInRegisters<Layers, 5>(run); return true;
        case 6: lstmInRegisters<Layers, 6>(run); return true;
        case 7: lstmInRegisters<Layers, 7>(run); return true;
        case 8: lstmInRegisters<Layers, 8>(run); return true;
        default: break;
    }
    // Past kLstmRegisterUnits the state would not stay in the set's registers.
    if constexpr (kLstmRegisterUnits > 8)
        switch (hidden)
        {
            case 9: lstmInRegisters<Layers, 9>(run); return true;
            case 10: lstmInRegisters<Layers, 10>(run); return true;
            case 11: lstmInRegisters<Layers, 11>(run); return true;
            case 12: lstmInRegisters<Layers, 12>(run); return true;
            case 13: lstmInRegisters<Layers, 13>(run); return true;
            case 14: lstmInRegisters<Layers, 14>(run); return true;
            case 15: lstmInRegisters<Layers, 15>(run); return true;
            case 16: lstmInRegisters<Layers, 16>(run); return true;
            default: break;
        }
    return false;
}

void lstmImpl(const LstmRun& run)
{
    const int hidden = run.layers[0].hiddenSize;
    bool uniform = hidden > 0 && run.layers[0].hidden8 == (hidden + 7) / 8;
    for (int l = 1; l < run.layerCount; ++l)
        uniform = uniform && run.layers[l].hiddenSize == hidden && run.layers[l].hidden8 == run.layers[0].hidden8
                  && run.layers[l].inputs == hidden;
    // Up to 4 units the gates pack into 8-lane vectors; up to 8 into 16 lanes where the set
    // has them.
    if (uniform && run.layerCount == 1
        && (lstmPackedForSize<V8, 1>(run, hidden) || lstmPackedForSize<RowVector<16>, 1>(run, hidden)))
        return;
    if (uniform && run.layerCount == 2
        && (lstmPackedForSize<V8, 2>(run, hidden) || lstmPackedForSize<RowVector<16>, 2>(run, hidden)))
        return;
    if (uniform && run.layerCount == 1 && lstmForSize<1>(run, hidden))
        return;
    if (uniform && run.layerCount == 2 && lstmForSize<2>(run, hidden))
        return;
    lstmAnyShape(run);
}
