// The matrix products and the per-element steps of a kernel set (after KernelsCommon.inl).

// Rows run on vectors V (8 or 16 lanes): each lane sums the same terms in the same order
// whatever V is, so the width never changes a result.
template <class V, int R, int F>
NAM_INLINE void accumulateGroup(const Accumulate& job, int firstRow, int t)
{
    constexpr int L = Lanes<V>::count;
    const int rowsP = job.rows8 * 8;
    V acc[F][R];
    for (int f = 0; f < F; ++f)
    {
        const float* y = job.out + (t + f) * job.outStride + firstRow;
        for (int r = 0; r < R; ++r)
            acc[f][r] = job.keep ? load<V>(y + L * r) : splat<V>(0.0f);
    }
    if (job.bias != nullptr)
        for (int f = 0; f < F; ++f)
            for (int r = 0; r < R; ++r)
                acc[f][r] += load<V>(job.bias + firstRow + L * r);
    if (job.add != nullptr)
        for (int f = 0; f < F; ++f)
            for (int r = 0; r < R; ++r)
                acc[f][r] += load<V>(job.add + (t + f) * job.addStride + firstRow + L * r);
    for (int m = 0; m < job.termCount; ++m)
    {
        const Term& term = job.terms[m];
        const float* x = term.input + t * term.inputStride;
        const float* w = term.weights + firstRow;
        for (int c = 0; c < term.columns; ++c, w += rowsP)
        {
            V wv[R];
            for (int r = 0; r < R; ++r)
                wv[r] = load<V>(w + L * r);
            for (int f = 0; f < F; ++f)
            {
                const V b = splat<V>(x[f * term.inputStride + c]);
                for (int r = 0; r < R; ++r)
                    acc[f][r] += wv[r] * b;
            }
        }
    }
    for (int f = 0; f < F; ++f)
    {
        float* y = job.out + (t + f) * job.outStride + firstRow;
        for (int r = 0; r < R; ++r)
            store(y + L * r, acc[f][r]);
    }
}

// Frames t.. of the job: whole groups of F, then the rest in halving groups.
template <class V, int R, int F>
static void accumulateRows(const Accumulate& job, int firstRow, int t)
{
    for (; t + F <= job.frames; t += F)
        accumulateGroup<V, R, F>(job, firstRow, t);
    if constexpr (F > 1)
        accumulateRows<V, R, F / 2>(job, firstRow, t);
}

// Rows from row8·8 in vectors of V, up to 4 at a time; returns the first row8 left over
// (fewer than a vector's worth).
template <class V>
static int accumulateWith(const Accumulate& job, int row8)
{
    constexpr int E = Lanes<V>::count / 8; // 8-row blocks per vector
    for (; row8 + 4 * E <= job.rows8; row8 += 4 * E)
        accumulateRows<V, 4, framesPerGroup(4)>(job, row8 * 8, 0);
    switch ((job.rows8 - row8) / E)
    {
        case 1: accumulateRows<V, 1, framesPerGroup(1)>(job, row8 * 8, 0); return row8 + E;
        case 2: accumulateRows<V, 2, framesPerGroup(2)>(job, row8 * 8, 0); return row8 + 2 * E;
        case 3: accumulateRows<V, 3, framesPerGroup(3)>(job, row8 * 8, 0); return row8 + 3 * E;
        default: return row8;
    }
}

static void accumulateImpl(const Accumulate& job)
{
    int row8 = 0;
    if constexpr (kWideLanes == 16)
        row8 = accumulateWith<RowVector<16>>(job, row8);
    accumulateWith<V8>(job, row8);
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
