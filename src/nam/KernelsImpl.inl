// Kernel bodies, included once per instruction set (KernelsBaseline.cpp, KernelsAvx2.cpp)
// inside a namespace of their own. Only GCC vector extensions and plain code are used here:
// no standard-library templates, so nothing compiled for AVX2 can be shared with (and run
// by) the baseline code.

typedef float V8 __attribute__((vector_size(32), may_alias));
typedef int I8 __attribute__((vector_size(32), may_alias));

#define NAM_INLINE static inline __attribute__((always_inline))

NAM_INLINE V8 load(const float* p)
{
    V8 v;
    __builtin_memcpy(&v, p, sizeof(v));
    return v;
}

NAM_INLINE void store(float* p, V8 v)
{
    __builtin_memcpy(p, &v, sizeof(v));
}

NAM_INLINE V8 splat(float s)
{
    return V8 { s, s, s, s, s, s, s, s };
}

NAM_INLINE V8 vabs(V8 x)
{
    return (V8) ((I8) x & 0x7fffffff);
}

NAM_INLINE V8 vmin(V8 a, V8 b)
{
    return a < b ? a : b;
}

NAM_INLINE V8 vmax(V8 a, V8 b)
{
    return a > b ? a : b;
}

// e^x with a relative error of about 1e-7 (Cody-Waite reduction, degree-6 polynomial).
NAM_INLINE V8 vexp(V8 x)
{
    x = vmin(vmax(x, splat(-87.3f)), splat(88.3f));
    // Round x·log2(e) to the nearest integer with the float magic-number trick.
    const V8 magic = splat(12582912.0f);
    const V8 n = (x * splat(1.44269504088896341f) + magic) - magic;
    V8 r = x - n * splat(0.693359375f);
    r = r - n * splat(-2.12194440e-4f);
    V8 p = splat(1.9875691500e-4f);
    p = p * r + splat(1.3981999507e-3f);
    p = p * r + splat(8.3334519073e-3f);
    p = p * r + splat(4.1665795894e-2f);
    p = p * r + splat(1.6666665459e-1f);
    p = p * r + splat(5.0000001201e-1f);
    p = p * (r * r) + r + splat(1.0f);
    const I8 bits = (__builtin_convertvector(n, I8) + 127) << 23;
    return p * (V8) bits;
}

// tanh with an absolute error below 1e-6 over all inputs (odd/even rational minimax form).
NAM_INLINE V8 vtanh(V8 in)
{
    const V8 x = vmin(vmax(in, splat(-7.90531110763549805f)), splat(7.90531110763549805f));
    const V8 x2 = x * x;
    V8 p = x2 * splat(-2.76076847742355e-16f) + splat(2.00018790482477e-13f);
    p = x2 * p + splat(-8.60467152213735e-11f);
    p = x2 * p + splat(5.12229709037114e-08f);
    p = x2 * p + splat(1.48572235717979e-05f);
    p = x2 * p + splat(6.37261928875436e-04f);
    p = x2 * p + splat(4.89352455891786e-03f);
    p = x * p;
    V8 q = x2 * splat(1.19825839466702e-06f) + splat(1.18534705686654e-04f);
    q = x2 * q + splat(2.26843463243900e-03f);
    q = x2 * q + splat(4.89352518554385e-03f);
    return p / q;
}

NAM_INLINE V8 vsigmoid(V8 x)
{
    return splat(1.0f) / (splat(1.0f) + vexp(-x));
}

NAM_INLINE V8 vfasttanh(V8 x)
{
    const V8 ax = vabs(x);
    const V8 x2 = x * x;
    const V8 num = x
                   * (splat(2.45550750702956f) + splat(2.45550750702956f) * ax
                      + (splat(0.893229853513558f) + splat(0.821226666969744f) * ax) * x2);
    const V8 den = splat(2.44506634652299f)
                   + (splat(2.44506634652299f) + x2) * vabs(x + splat(0.814642734961073f) * x * ax);
    return num / den;
}

NAM_INLINE V8 vleaky(V8 x, V8 slope)
{
    return x > splat(0.0f) ? x : x * slope;
}

NAM_INLINE V8 vleakyHardtanh(V8 x, const ActivationParams& a)
{
    const V8 lo = splat(a.low);
    const V8 hi = splat(a.high);
    const V8 below = (x - lo) * splat(a.lowSlope) + lo;
    const V8 above = (x - hi) * splat(a.highSlope) + hi;
    return x < lo ? below : (x > hi ? above : x);
}

NAM_INLINE V8 vhardswish(V8 x)
{
    return x * vmin(vmax(x + splat(3.0f), splat(0.0f)), splat(6.0f)) / splat(6.0f);
}

// One activation on one vector; row is the vector's first padded row (PReLU slopes).
NAM_INLINE V8 activateOne(const ActivationParams& a, V8 x, int row)
{
    switch (a.kind)
    {
        case ActivationKind::Identity: return x;
        case ActivationKind::Tanh: return vtanh(x);
        case ActivationKind::Fasttanh: return vfasttanh(x);
        case ActivationKind::Hardtanh: return vmin(vmax(x, splat(-1.0f)), splat(1.0f));
        case ActivationKind::ReLU: return x > splat(0.0f) ? x : splat(0.0f);
        case ActivationKind::LeakyReLU: return vleaky(x, splat(a.slope));
        case ActivationKind::PReLU: return vleaky(x, load(a.rowSlopes + row));
        case ActivationKind::Sigmoid: return vsigmoid(x);
        case ActivationKind::SiLU: return x * vsigmoid(x);
        case ActivationKind::Hardswish: return vhardswish(x);
        case ActivationKind::LeakyHardtanh: return vleakyHardtanh(x, a);
        case ActivationKind::Softsign: return x / (splat(1.0f) + vabs(x));
    }
    return x;
}

// Frames run in groups of F with F·R independent sums: F·R chains of multiply-adds
// overlap instead of each one waiting on its own last result. Each frame still sums its
// terms in the same order, so grouping never changes a result. kAccumulators (set per
// instruction set) is how many sums fit in registers beside the weights.
constexpr int framesPerGroup(int vectors)
{
    int f = 1;
    while (f < 8 && 2 * f * vectors <= kAccumulators)
        f *= 2;
    return f;
}

template <int R, int F>
NAM_INLINE void accumulateGroup(const Accumulate& job, int firstRow, int t)
{
    const int rowsP = job.rows8 * 8;
    V8 acc[F][R];
    for (int f = 0; f < F; ++f)
    {
        const float* y = job.out + (t + f) * job.outStride + firstRow;
        for (int r = 0; r < R; ++r)
            acc[f][r] = job.keep ? load(y + 8 * r) : splat(0.0f);
    }
    if (job.bias != nullptr)
        for (int f = 0; f < F; ++f)
            for (int r = 0; r < R; ++r)
                acc[f][r] += load(job.bias + firstRow + 8 * r);
    if (job.add != nullptr)
        for (int f = 0; f < F; ++f)
            for (int r = 0; r < R; ++r)
                acc[f][r] += load(job.add + (t + f) * job.addStride + firstRow + 8 * r);
    for (int m = 0; m < job.termCount; ++m)
    {
        const Term& term = job.terms[m];
        const float* x = term.input + t * term.inputStride;
        const float* w = term.weights + firstRow;
        for (int c = 0; c < term.columns; ++c, w += rowsP)
        {
            V8 wv[R];
            for (int r = 0; r < R; ++r)
                wv[r] = load(w + 8 * r);
            for (int f = 0; f < F; ++f)
            {
                const V8 b = splat(x[f * term.inputStride + c]);
                for (int r = 0; r < R; ++r)
                    acc[f][r] += wv[r] * b;
            }
        }
    }
    for (int f = 0; f < F; ++f)
    {
        float* y = job.out + (t + f) * job.outStride + firstRow;
        for (int r = 0; r < R; ++r)
            store(y + 8 * r, acc[f][r]);
    }
}

// Frames t.. of the job: whole groups of F, then the rest in halving groups.
template <int R, int F>
static void accumulateRows(const Accumulate& job, int firstRow, int t)
{
    for (; t + F <= job.frames; t += F)
        accumulateGroup<R, F>(job, firstRow, t);
    if constexpr (F > 1)
        accumulateRows<R, F / 2>(job, firstRow, t);
}

static void accumulateImpl(const Accumulate& job)
{
    int row8 = 0;
    for (; row8 + 4 <= job.rows8; row8 += 4)
        accumulateRows<4, framesPerGroup(4)>(job, row8 * 8, 0);
    switch (job.rows8 - row8)
    {
        case 1: accumulateRows<1, framesPerGroup(1)>(job, row8 * 8, 0); break;
        case 2: accumulateRows<2, framesPerGroup(2)>(job, row8 * 8, 0); break;
        case 3: accumulateRows<3, framesPerGroup(3)>(job, row8 * 8, 0); break;
        default: break;
    }
}

template <ActivationKind K>
static void activateAs(const ActivationParams& a, float* data, int stride, int rows8, int frames)
{
    const ActivationParams local { K, a.slope, a.low, a.high, a.lowSlope, a.highSlope, a.rowSlopes };
    for (int t = 0; t < frames; ++t)
    {
        float* d = data + t * stride;
        for (int r = 0; r < rows8; ++r)
            store(d + 8 * r, activateOne(local, load(d + 8 * r), 8 * r));
    }
}

static void activateImpl(const ActivationParams& a, float* data, int stride, int rows8, int frames)
{
    switch (a.kind)
    {
        case ActivationKind::Identity: return;
        case ActivationKind::Tanh: activateAs<ActivationKind::Tanh>(a, data, stride, rows8, frames); return;
        case ActivationKind::Fasttanh: activateAs<ActivationKind::Fasttanh>(a, data, stride, rows8, frames); return;
        case ActivationKind::Hardtanh: activateAs<ActivationKind::Hardtanh>(a, data, stride, rows8, frames); return;
        case ActivationKind::ReLU: activateAs<ActivationKind::ReLU>(a, data, stride, rows8, frames); return;
        case ActivationKind::LeakyReLU: activateAs<ActivationKind::LeakyReLU>(a, data, stride, rows8, frames); return;
        case ActivationKind::PReLU: activateAs<ActivationKind::PReLU>(a, data, stride, rows8, frames); return;
        case ActivationKind::Sigmoid: activateAs<ActivationKind::Sigmoid>(a, data, stride, rows8, frames); return;
        case ActivationKind::SiLU: activateAs<ActivationKind::SiLU>(a, data, stride, rows8, frames); return;
        case ActivationKind::Hardswish: activateAs<ActivationKind::Hardswish>(a, data, stride, rows8, frames); return;
        case ActivationKind::LeakyHardtanh: activateAs<ActivationKind::LeakyHardtanh>(a, data, stride, rows8, frames); return;
        case ActivationKind::Softsign: activateAs<ActivationKind::Softsign>(a, data, stride, rows8, frames); return;
    }
}

static void multiplyImpl(float* y, int yStride, const float* x, int xStride, int rows8, int frames)
{
    for (int t = 0; t < frames; ++t)
        for (int r = 0; r < rows8; ++r)
            store(y + t * yStride + 8 * r, load(y + t * yStride + 8 * r) * load(x + t * xStride + 8 * r));
}

static void addImpl(float* y, int yStride, const float* x, int xStride, int rows8, int frames)
{
    for (int t = 0; t < frames; ++t)
        for (int r = 0; r < rows8; ++r)
            store(y + t * yStride + 8 * r, load(y + t * yStride + 8 * r) + load(x + t * xStride + 8 * r));
}

static void scaleImpl(float* y, int yStride, float factor, int rows8, int frames)
{
    const V8 f = splat(factor);
    for (int t = 0; t < frames; ++t)
        for (int r = 0; r < rows8; ++r)
            store(y + t * yStride + 8 * r, load(y + t * yStride + 8 * r) * f);
}

static void blendImpl(const ActivationParams& a, float* z, int stride, int gateOffset, int rows8, int frames)
{
    for (int t = 0; t < frames; ++t)
    {
        float* d = z + t * stride;
        for (int r = 0; r < rows8; ++r)
        {
            const V8 pre = load(d + 8 * r);
            const V8 alpha = load(d + gateOffset + 8 * r);
            const V8 act = activateOne(a, pre, 8 * r);
            store(d + 8 * r, alpha * act + (splat(1.0f) - alpha) * pre);
        }
    }
}

static void filmImpl(float* y, int yStride, const float* x, int xStride, const float* s, int sStride,
                     int shiftOffset, int rows8, int frames)
{
    for (int t = 0; t < frames; ++t)
    {
        const float* st = s + t * sStride;
        for (int r = 0; r < rows8; ++r)
        {
            V8 v = load(x + t * xStride + 8 * r) * load(st + 8 * r);
            if (shiftOffset >= 0)
                v += load(st + shiftOffset + 8 * r);
            store(y + t * yStride + 8 * r, v);
        }
    }
}

template <int U>
NAM_INLINE void firVectors(const float* taps, int tapCount, float bias, const float* x, float* y)
{
    V8 acc[U];
    for (int u = 0; u < U; ++u)
        acc[u] = splat(bias);
    for (int k = 0; k < tapCount; ++k)
    {
        const V8 h = splat(taps[k]);
        const float* xk = x - k;
        for (int u = 0; u < U; ++u)
            acc[u] += h * load(xk + 8 * u);
    }
    for (int u = 0; u < U; ++u)
        store(y + 8 * u, acc[u]);
}

static void firImpl(const float* taps, int tapCount, float bias, const float* x, float* y, int frames)
{
    int t = 0;
    for (; t + 64 <= frames; t += 64)
        firVectors<8>(taps, tapCount, bias, x + t, y + t);
    for (; t + 8 <= frames; t += 8)
        firVectors<1>(taps, tapCount, bias, x + t, y + t);
    // The last frames go through one more vector too, so every frame is rounded alike
    // whatever the block size. Its spare lanes read past the block, within the buffer's
    // spare floats, and are dropped.
    if (t < frames)
    {
        float last[8];
        firVectors<1>(taps, tapCount, bias, x + t, last);
        for (int i = 0; t + i < frames; ++i)
            y[t + i] = last[i];
    }
}

// One time step of one LSTM layer with its H8·4 gate vectors in registers (H8 > 0), or in
// the scratch for wider layers (H8 = 0). The padded hidden units are always zero, so their
// weight columns are skipped.
template <int H8>
NAM_INLINE void lstmStep(LstmLayer& layer, const float* x, float* scratch)
{
    const int h8 = H8 > 0 ? H8 : layer.hidden8;
    const int gateVectors = 4 * h8;
    const int gateRows = gateVectors * 8;
    const int hiddenColumns = layer.hiddenSize > 0 ? layer.hiddenSize : h8 * 8;
    V8 regs[H8 > 0 ? 4 * H8 : 1];
    float* g = scratch;
    const auto get = [&](int r) -> V8 { return H8 > 0 ? regs[r] : load(g + 8 * r); };
    const auto put = [&](int r, V8 v) {
        if (H8 > 0)
            regs[r] = v;
        else
            store(g + 8 * r, v);
    };
    for (int r = 0; r < gateVectors; ++r)
        put(r, load(layer.bias + 8 * r));
    const float* w = layer.weights;
    for (int c = 0; c < layer.inputs; ++c, w += gateRows)
    {
        const V8 b = splat(x[c]);
        for (int r = 0; r < gateVectors; ++r)
            put(r, get(r) + load(w + 8 * r) * b);
    }
    for (int c = 0; c < hiddenColumns; ++c, w += gateRows)
    {
        const V8 b = splat(layer.hidden[c]);
        for (int r = 0; r < gateVectors; ++r)
            put(r, get(r) + load(w + 8 * r) * b);
    }
    for (int r = 0; r < h8; ++r)
    {
        const V8 i = vsigmoid(get(r));
        const V8 f = vsigmoid(get(h8 + r));
        const V8 gg = vtanh(get(2 * h8 + r));
        const V8 o = vsigmoid(get(3 * h8 + r));
        const V8 c = f * load(layer.cell + 8 * r) + i * gg;
        store(layer.cell + 8 * r, c);
        store(layer.hidden + 8 * r, o * vtanh(c));
    }
}

static void lstmImpl(const LstmRun& run)
{
    for (int t = 0; t < run.frames; ++t)
    {
        const float* x = run.input + t * run.inputStride;
        for (int l = 0; l < run.layerCount; ++l)
        {
            LstmLayer& layer = run.layers[l];
            switch (layer.hidden8)
            {
                case 1: lstmStep<1>(layer, x, run.gates); break;
                case 2: lstmStep<2>(layer, x, run.gates); break;
                default: lstmStep<0>(layer, x, run.gates); break;
            }
            x = layer.hidden;
        }
        float* y = run.output + t * run.outRows8 * 8;
        for (int r = 0; r < run.outRows8; ++r)
        {
            V8 acc = load(run.headBias + 8 * r);
            const float* w = run.headWeights + 8 * r;
            for (int c = 0; c < run.headColumns; ++c, w += run.outRows8 * 8)
                acc += load(w) * splat(x[c]);
            store(y + 8 * r, acc);
        }
    }
}

// One group of F frames of a fused layer, from frame t. Per frame the sums run in the same
// order as a frame-by-frame loop would run them.
template <int C, bool Gated, int F>
NAM_INLINE void layerGroup (const LayerRun& run, const ActivationParams& act, const ActivationParams& gate, int t)
{
    constexpr int R = (C + 7) / 8;
    constexpr int S = 8 * R;            // padded channels: the frame stride
    constexpr int Z = Gated ? 2 * R : R; // conv row vectors
    const int tapStride = run.dilation * S;
    const float* x = run.input + t * S;
    V8 acc[F][Z];
    for (int f = 0; f < F; ++f)
        for (int r = 0; r < Z; ++r)
            acc[f][r] = load (run.convBias + 8 * r);
    const float* xk = x - (run.kernel - 1) * tapStride;
    const float* w = run.convWeights;
    for (int k = 0; k < run.kernel; ++k, xk += tapStride, w += C * 8 * Z)
        for (int c = 0; c < C; ++c)
        {
            V8 wv[Z];
            for (int r = 0; r < Z; ++r)
                wv[r] = load (w + (c * Z + r) * 8);
            for (int f = 0; f < F; ++f)
            {
                const V8 b = splat (xk[f * S + c]);
                for (int r = 0; r < Z; ++r)
                    acc[f][r] += wv[r] * b;
            }
        }
    const float* cond = run.condition + t * run.conditionStride;
    for (int c = 0; c < run.conditionSize; ++c)
    {
        V8 wv[Z];
        for (int r = 0; r < Z; ++r)
            wv[r] = load (run.mixinWeights + (c * Z + r) * 8);
        for (int f = 0; f < F; ++f)
        {
            const V8 b = splat (cond[f * run.conditionStride + c]);
            for (int r = 0; r < Z; ++r)
                acc[f][r] += wv[r] * b;
        }
    }
    alignas (32) float a[F][S];
    for (int f = 0; f < F; ++f)
        for (int r = 0; r < R; ++r)
        {
            V8 v = activateOne (act, acc[f][r], 8 * r);
            if (Gated)
                v *= activateOne (gate, acc[f][R + r], 8 * r);
            store (a[f] + 8 * r, v);
            float* h = run.headSum + (t + f) * S + 8 * r;
            store (h, load (h) + v);
        }
    float* out = run.output + t * S;
    if (run.layer1x1Weights == nullptr)
    {
        for (int f = 0; f < F; ++f)
            for (int r = 0; r < R; ++r)
                store (out + f * S + 8 * r, load (x + f * S + 8 * r));
        return;
    }
    V8 res[F][R];
    for (int f = 0; f < F; ++f)
        for (int r = 0; r < R; ++r)
            res[f][r] = load (run.layer1x1Bias + 8 * r) + load (x + f * S + 8 * r);
    for (int c = 0; c < C; ++c)
    {
        V8 wv[R];
        for (int r = 0; r < R; ++r)
            wv[r] = load (run.layer1x1Weights + (c * R + r) * 8);
        for (int f = 0; f < F; ++f)
        {
            const V8 b = splat (a[f][c]);
            for (int r = 0; r < R; ++r)
                res[f][r] += wv[r] * b;
        }
    }
    for (int f = 0; f < F; ++f)
        for (int r = 0; r < R; ++r)
            store (out + f * S + 8 * r, res[f][r]);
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

// Frames t.. of the layer: whole groups of F, then the rest in halving groups. G is the
// gate's kind, as A is the activation's.
template <int C, ActivationKind A, bool Gated, ActivationKind G, int F>
static void layerFrames (const LayerRun& run, int t)
{
    const ActivationParams act = fixedKind<A> (run.activation);
    const ActivationParams gate = fixedKind<G> (run.gate);
    for (; t + F <= run.frames; t += F)
        layerGroup<C, Gated, F> (run, act, gate, t);
    if constexpr (F > 1)
        layerFrames<C, A, Gated, G, F / 2> (run, t);
}

template <int C, ActivationKind A, bool Gated>
static void layerAs (const LayerRun& run)
{
    constexpr int Z = Gated ? 2 * ((C + 7) / 8) : (C + 7) / 8;
    // Gated layers nearly always gate with a sigmoid.
    if constexpr (Gated)
        if (run.gate.kind == ActivationKind::Sigmoid)
        {
            layerFrames<C, A, Gated, ActivationKind::Sigmoid, framesPerGroup (Z)> (run, 0);
            return;
        }
    layerFrames<C, A, Gated, ActivationKind::Identity, framesPerGroup (Z)> (run, 0);
}

template <int C, bool Gated>
static void layerForActivation (const LayerRun& run)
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

template <int C>
static void layerForChannels (const LayerRun& run)
{
    if (run.gated)
        layerForActivation<C, true> (run);
    else
        layerForActivation<C, false> (run);
}

static void layerImpl (const LayerRun& run)
{
    switch (run.channels)
    {
        case 1: layerForChannels<1> (run); return;
        case 2: layerForChannels<2> (run); return;
        case 3: layerForChannels<3> (run); return;
        case 4: layerForChannels<4> (run); return;
        case 5: layerForChannels<5> (run); return;
        case 6: layerForChannels<6> (run); return;
        case 7: layerForChannels<7> (run); return;
        case 8: layerForChannels<8> (run); return;
        case 9: layerForChannels<9> (run); return;
        case 10: layerForChannels<10> (run); return;
        case 11: layerForChannels<11> (run); return;
        case 12: layerForChannels<12> (run); return;
        case 13: layerForChannels<13> (run); return;
        case 14: layerForChannels<14> (run); return;
        case 15: layerForChannels<15> (run); return;
        case 16: layerForChannels<16> (run); return;
        case 20: layerForChannels<20> (run); return;
        case 24: layerForChannels<24> (run); return;
        case 32: layerForChannels<32> (run); return;
        default: return;
    }
}

static const Table kTable = { accumulateImpl, activateImpl, multiplyImpl, addImpl,  scaleImpl,
                              blendImpl,      filmImpl,     firImpl,      lstmImpl, layerImpl };

#undef NAM_INLINE
