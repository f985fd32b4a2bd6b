// Kernel bodies, included once per instruction set (KernelsBaseline.cpp, KernelsAvx2.cpp,
// KernelsAvx512.cpp) inside a namespace of their own. Only GCC vector extensions and plain
// code are used here: no standard-library templates, so nothing compiled for AVX2 can be
// shared with (and run by) the baseline code.

typedef float V8 __attribute__((vector_size(32)));
typedef int I8 __attribute__((vector_size(32)));
// The 16-lane vector of the AVX-512 set; the other sets never use it (kWideLanes is 8).
typedef float V16 __attribute__((vector_size(64)));
typedef int I16 __attribute__((vector_size(64)));

#define NAM_INLINE static inline __attribute__((always_inline))

template <class V>
struct Lanes;
template <>
struct Lanes<V8>
{
    static constexpr int count = 8;
    typedef I8 Int;
};
template <>
struct Lanes<V16>
{
    static constexpr int count = 16;
    typedef I16 Int;
};

// The widest vector a run of `rows` padded floats splits into evenly.
template <bool Wide, class A, class B>
struct PickVector
{
    typedef B type;
};
template <class A, class B>
struct PickVector<true, A, B>
{
    typedef A type;
};
template <int Rows>
using RowVector = typename PickVector<kWideLanes == 16 && Rows % 16 == 0, V16, V8>::type;

template <class V = V8>
NAM_INLINE V load(const float* p)
{
    V v;
    __builtin_memcpy(&v, p, sizeof(v));
    return v;
}

template <class V>
NAM_INLINE void store(float* p, V v)
{
    __builtin_memcpy(p, &v, sizeof(v));
}

template <class V = V8>
NAM_INLINE V splat(float s)
{
    if constexpr (Lanes<V>::count == 16)
        return V { s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s };
    else
        return V { s, s, s, s, s, s, s, s };
}

template <class V>
NAM_INLINE V vabs(V x)
{
    typedef typename Lanes<V>::Int I;
    return (V) ((I) x & 0x7fffffff);
}

// a < b ? a : b, as one instruction where the set has it (a compare and a blend otherwise:
// twice the steps on the way through every activation).
template <class V>
NAM_INLINE V vmin(V a, V b)
{
#ifdef __AVX512F__
    if constexpr (Lanes<V>::count == 16)
        return __builtin_ia32_minps512_mask(a, b, a, (__mmask16) -1, _MM_FROUND_CUR_DIRECTION);
#endif
#ifdef __AVX__
    if constexpr (Lanes<V>::count == 8)
        return (V) _mm256_min_ps((__m256) a, (__m256) b);
#endif
    return a < b ? a : b;
}

// a > b ? a : b, likewise.
template <class V>
NAM_INLINE V vmax(V a, V b)
{
#ifdef __AVX512F__
    if constexpr (Lanes<V>::count == 16)
        return __builtin_ia32_maxps512_mask(a, b, a, (__mmask16) -1, _MM_FROUND_CUR_DIRECTION);
#endif
#ifdef __AVX__
    if constexpr (Lanes<V>::count == 8)
        return (V) _mm256_max_ps((__m256) a, (__m256) b);
#endif
    return a > b ? a : b;
}

// e^x with a relative error of about 1e-7 (Cody-Waite reduction, degree-6 polynomial).
template <class V>
NAM_INLINE V vexp(V x)
{
    typedef typename Lanes<V>::Int I;
    const auto k = [](float c) { return splat<V>(c); };
    x = vmin(vmax(x, k(-87.3f)), k(88.3f));
    // Round x·log2(e) to the nearest integer with the float magic-number trick.
    const V magic = k(12582912.0f);
    const V n = (x * k(1.44269504088896341f) + magic) - magic;
    V r = x - n * k(0.693359375f);
    r = r - n * k(-2.12194440e-4f);
    V p = k(1.9875691500e-4f);
    p = p * r + k(1.3981999507e-3f);
    p = p * r + k(8.3334519073e-3f);
    p = p * r + k(4.1665795894e-2f);
    p = p * r + k(1.6666665459e-1f);
    p = p * r + k(5.0000001201e-1f);
    p = p * (r * r) + r + k(1.0f);
    const I bits = (__builtin_convertvector(n, I) + 127) << 23;
    return p * (V) bits;
}

template <class V>
constexpr V splatConstant(float s)
{
    if constexpr (Lanes<V>::count == 16)
        return V { s, s, s, s, s, s, s, s, s, s, s, s, s, s, s, s };
    else
        return V { s, s, s, s, s, s, s, s };
}

// The coefficients of vtanh as whole vectors, for the multiply-adds to read from memory.
template <class V>
struct TanhCoefficients
{
    V values[13];
};

template <class V>
constexpr TanhCoefficients<V> kTanhCoefficients { {
    splatConstant<V>(-7.90531110763549805f), splatConstant<V>(7.90531110763549805f),
    splatConstant<V>(-2.76076847742355e-16f), splatConstant<V>(2.00018790482477e-13f),
    splatConstant<V>(-8.60467152213735e-11f), splatConstant<V>(5.12229709037114e-08f),
    splatConstant<V>(1.48572235717979e-05f), splatConstant<V>(6.37261928875436e-04f),
    splatConstant<V>(4.89352455891786e-03f), splatConstant<V>(1.19825839466702e-06f),
    splatConstant<V>(1.18534705686654e-04f), splatConstant<V>(2.26843463243900e-03f),
    splatConstant<V>(4.89352518554385e-03f) } };

// tanh with an absolute error below 1e-6 over all inputs (odd/even rational minimax form).
// FromMemory: the coefficients are read through a pointer the compiler cannot follow, so
// it does not keep all thirteen in registers across a loop. Inside the fused layer on 16
// vector registers (kCoefficientsFromMemory) they would crowd out the sums, which then
// spill or shuffle between registers on every multiply-add.
template <class V, bool FromMemory = false>
NAM_INLINE V vtanh(V in)
{
    const V* c = kTanhCoefficients<V>.values;
    if constexpr (FromMemory)
        asm volatile("" : "+r"(c));
    const V x = vmin(vmax(in, c[0]), c[1]);
    const V x2 = x * x;
    V p = x2 * c[2] + c[3];
    p = x2 * p + c[4];
    p = x2 * p + c[5];
    p = x2 * p + c[6];
    p = x2 * p + c[7];
    p = x2 * p + c[8];
    p = x * p;
    V q = x2 * c[9] + c[10];
    q = x2 * q + c[11];
    q = x2 * q + c[12];
    return p / q;
}

// The same rational tanh of in·Scale (Scale 1 or 1/2) with its numerator split in halves
// that run side by side: fewer steps from input to result, for the recurrences (LSTM) that
// wait on every result. The scale is folded into the coefficients; being a power of two,
// that changes no rounding.
template <class V, int Divisor = 1>
NAM_INLINE V vtanhShort(V in)
{
    constexpr float s = 1.0f / Divisor;
    constexpr float s2 = s * s;
    constexpr float s4 = s2 * s2;
    const auto k = [](float c) { return splat<V>(c); };
    const V x = vmin(vmax(in, k(-7.90531110763549805f / s)), k(7.90531110763549805f / s));
    const V x2 = x * x;
    const V x4 = x2 * x2;
    const V x8 = x4 * x4;
    // p(x²) = (p0 + p1·x²) + x⁴·(p2 + p3·x²) + x⁸·(p4 + p5·x² + p6·x⁴): pairs side by side,
    // and x multiplied in once at the end.
    const V p01 = x2 * k(6.37261928875436e-04f * s * s2) + k(4.89352455891786e-03f * s);
    const V p23 = x2 * k(5.12229709037114e-08f * s * s2 * s4) + k(1.48572235717979e-05f * s * s4);
    const V p45 = x2 * k(2.00018790482477e-13f * s * s2 * s4 * s4) + k(-8.60467152213735e-11f * s * s4 * s4);
    const V high = x4 * k(-2.76076847742355e-16f * s * s4 * s4 * s4) + p45;
    const V low = x4 * p23 + p01;
    const V p = x * (x8 * high + low);
    const V q01 = x2 * k(2.26843463243900e-03f * s2) + k(4.89352518554385e-03f);
    const V q23 = x2 * k(1.19825839466702e-06f * s2 * s4) + k(1.18534705686654e-04f * s4);
    const V q = x4 * q23 + q01;
    // q is ready before p: dividing into 1 while p is still summed takes the division off
    // the path to the result.
    const V r = splat<V>(1.0f) / q;
    return p * r;
}

template <class V>
NAM_INLINE V vsigmoid(V x)
{
    return splat<V>(1.0f) / (splat<V>(1.0f) + vexp(-x));
}

template <class V>
NAM_INLINE V vfasttanh(V x)
{
    const auto k = [](float c) { return splat<V>(c); };
    const V ax = vabs(x);
    const V x2 = x * x;
    const V num = x * (k(2.45550750702956f) + k(2.45550750702956f) * ax
                       + (k(0.893229853513558f) + k(0.821226666969744f) * ax) * x2);
    const V den = k(2.44506634652299f) + (k(2.44506634652299f) + x2) * vabs(x + k(0.814642734961073f) * x * ax);
    return num / den;
}

template <class V>
NAM_INLINE V vleaky(V x, V slope)
{
    return x > splat<V>(0.0f) ? x : x * slope;
}

template <class V>
NAM_INLINE V vleakyHardtanh(V x, const ActivationParams& a)
{
    const V lo = splat<V>(a.low);
    const V hi = splat<V>(a.high);
    const V below = (x - lo) * splat<V>(a.lowSlope) + lo;
    const V above = (x - hi) * splat<V>(a.highSlope) + hi;
    return x < lo ? below : (x > hi ? above : x);
}

template <class V>
NAM_INLINE V vhardswish(V x)
{
    return x * vmin(vmax(x + splat<V>(3.0f), splat<V>(0.0f)), splat<V>(6.0f)) / splat<V>(6.0f);
}

// One activation on one vector; row is the vector's first padded row (PReLU slopes).
template <class V, bool FromMemory = false>
NAM_INLINE V activateOne(const ActivationParams& a, V x, int row)
{
    switch (a.kind)
    {
        case ActivationKind::Identity: return x;
        case ActivationKind::Tanh: return vtanh<V, FromMemory>(x);
        case ActivationKind::Fasttanh: return vfasttanh(x);
        case ActivationKind::Hardtanh: return vmin(vmax(x, splat<V>(-1.0f)), splat<V>(1.0f));
        case ActivationKind::ReLU: return vmax(x, splat<V>(0.0f));
        case ActivationKind::LeakyReLU: return vleaky(x, splat<V>(a.slope));
        case ActivationKind::PReLU: return vleaky(x, load<V>(a.rowSlopes + row));
        case ActivationKind::Sigmoid: return vsigmoid(x);
        case ActivationKind::SiLU: return x * vsigmoid(x);
        case ActivationKind::Hardswish: return vhardswish(x);
        case ActivationKind::LeakyHardtanh: return vleakyHardtanh(x, a);
        case ActivationKind::Softsign: return x / (splat<V>(1.0f) + vabs(x));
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

// The FIR sums each frame's taps in one fixed order whatever vector, group or lane the
// frame lands in: residue r = k mod kFirPeriod rising, and within a residue k falling. The
// order lets a group of frames load each shifted run of the input once per residue and use
// it for every tap of that residue, instead of once per tap: unaligned loads, not the
// multiply-adds, bound a short filter.
constexpr int kFirPeriod = 16;

// U vectors of frames with taps of any count, in that order.
template <class V, int U>
NAM_INLINE void firAnyLength(const float* taps, int tapCount, float bias, const float* x, float* y)
{
    constexpr int L = Lanes<V>::count;
    V acc[U];
    for (int u = 0; u < U; ++u)
        acc[u] = splat<V>(bias);
    for (int r = 0; r < kFirPeriod && r < tapCount; ++r)
        for (int k = r + (tapCount - 1 - r) / kFirPeriod * kFirPeriod; k >= 0; k -= kFirPeriod)
        {
            const V h = splat<V>(taps[k]);
            const float* xk = x - k;
            for (int u = 0; u < U; ++u)
                acc[u] += h * load<V>(xk + L * u);
        }
    for (int u = 0; u < U; ++u)
        store(y + L * u, acc[u]);
}

// Residues r0 ≤ r < r1, each with Q taps (r + q·kFirPeriod, q < Q): every load of the
// input feeds all the output vectors it overlaps, the larger taps first.
template <class V, int U, int Q>
NAM_INLINE void firResidues(V* acc, const float* taps, int r0, int r1, const float* x)
{
    constexpr int L = Lanes<V>::count;
    constexpr int S = kFirPeriod / L; // vectors per period
    for (int r = r0; r < r1; ++r)
    {
        V h[Q];
        for (int q = 0; q < Q; ++q)
            h[q] = splat<V>(taps[r + q * kFirPeriod]);
        for (int m = -(Q - 1) * S; m < U; ++m)
        {
            V xv = load<V>(x + L * m - r);
            // Held in a register: left alone, the compiler folds the load into every
            // multiply-add that uses it and so loads it again each time. (The baseline
            // set's vectors span two registers and are left as they are.)
#ifdef __AVX__
            asm("" : "+v"(xv));
#endif
            for (int q = Q - 1; q >= 0; --q)
            {
                const int u = m + q * S;
                if (u >= 0 && u < U)
                    acc[u] += h[q] * xv;
            }
        }
    }
}

// U vectors of frames when (Q − 1)·kFirPeriod < tapCount ≤ Q·kFirPeriod.
template <class V, int U, int Q>
NAM_INLINE void firShort(const float* taps, int tapCount, float bias, const float* x, float* y)
{
    constexpr int L = Lanes<V>::count;
    V acc[U];
    for (int u = 0; u < U; ++u)
        acc[u] = splat<V>(bias);
    const int full = tapCount - (Q - 1) * kFirPeriod; // residues that have all Q taps
    firResidues<V, U, Q>(acc, taps, 0, full, x);
    if constexpr (Q > 1)
        firResidues<V, U, Q - 1>(acc, taps, full, kFirPeriod, x);
    for (int u = 0; u < U; ++u)
        store(y + L * u, acc[u]);
}

template <class V, int U>
NAM_INLINE void firVectors(const float* taps, int tapCount, float bias, const float* x, float* y)
{
    switch ((tapCount + kFirPeriod - 1) / kFirPeriod)
    {
        case 1: firShort<V, U, 1>(taps, tapCount, bias, x, y); return;
        case 2: firShort<V, U, 2>(taps, tapCount, bias, x, y); return;
        case 3: firShort<V, U, 3>(taps, tapCount, bias, x, y); return;
        case 4: firShort<V, U, 4>(taps, tapCount, bias, x, y); return;
        default: firAnyLength<V, U>(taps, tapCount, bias, x, y); return;
    }
}

// Frames t.. in groups of U vectors, then the rest in halving groups down to one vector.
template <class V, int U>
static int firGroups(const float* taps, int tapCount, float bias, const float* x, float* y, int t, int frames)
{
    constexpr int L = Lanes<V>::count;
    for (; t + U * L <= frames; t += U * L)
        firVectors<V, U>(taps, tapCount, bias, x + t, y + t);
    if constexpr (U > 1)
        return firGroups<V, U / 2>(taps, tapCount, bias, x, y, t, frames);
    return t;
}

static void firImpl(const float* taps, int tapCount, float bias, const float* x, float* y, int frames)
{
    int t = firGroups<RowVector<16>, 8>(taps, tapCount, bias, x, y, 0, frames);
    t = firGroups<V8, 1>(taps, tapCount, bias, x, y, t, frames);
    // The last frames go through one more vector too. Its spare lanes read past the block,
    // within the buffer's spare floats, and are dropped.
    if (t < frames)
    {
        float last[8];
        firVectors<V8, 1>(taps, tapCount, bias, x + t, last);
        for (int i = 0; t + i < frames; ++i)
            y[t + i] = last[i];
    }
}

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

// Layers layers of H hidden units each (H ≤ 16): the hidden and cell state stay in
// registers from sample to sample, so a step waits on no store. A layer's own past state
// is summed in before its input from the layer below, which arrives last.
template <int Layers, int H>
static void lstmInRegisters(const LstmRun& run)
{
    constexpr int H8 = (H + 7) / 8;
    constexpr int G = 4 * H8;
    constexpr int gateRows = 8 * G;
    V8 h[Layers][H8];
    V8 c[Layers][H8];
    for (int l = 0; l < Layers; ++l)
        for (int r = 0; r < H8; ++r)
        {
            h[l][r] = load(run.layers[l].hidden + 8 * r);
            c[l][r] = load(run.layers[l].cell + 8 * r);
        }
    for (int t = 0; t < run.frames; ++t)
    {
        const float* x = run.input + t * run.inputStride;
        for (int l = 0; l < Layers; ++l)
        {
            const LstmLayer& layer = run.layers[l];
            V8 g[G];
            for (int r = 0; r < G; ++r)
                g[r] = load(layer.bias + 8 * r);
            const float* hiddenWeights = layer.weights + layer.inputs * gateRows;
            if (l == 0)
            {
                const float* w = layer.weights;
                for (int i = 0; i < layer.inputs; ++i, w += gateRows)
                {
                    const V8 b = splat(x[i]);
                    for (int r = 0; r < G; ++r)
                        g[r] += load(w + 8 * r) * b;
                }
                lstmAddHidden<H, G>(g, hiddenWeights, gateRows, h[0]);
            }
            else
            {
                lstmAddHidden<H, G>(g, hiddenWeights, gateRows, h[l]);
                lstmAddHidden<H, G>(g, layer.weights, gateRows, h[l - 1]);
            }
            for (int r = 0; r < H8; ++r)
                lstmCell(g[r], g[H8 + r], g[2 * H8 + r], g[3 * H8 + r], c[l][r], h[l][r]);
        }
        alignas(32) float last[8 * H8];
        for (int r = 0; r < H8; ++r)
            store(last + 8 * r, h[Layers - 1][r]);
        lstmHead(run, last, t);
    }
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
    for (int t = 0; t < run.frames; ++t)
    {
        const float* x = run.input + t * run.inputStride;
        for (int l = 0; l < Layers; ++l)
        {
            V g[2] = { bias[l][0], bias[l][1] };
            const V* hiddenWeights = weights[l] + 2 * inputs[l];
            if (l == 0)
            {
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
            packedCellOf<V>(g[0], g[1], c[l], h[l]);
        }
        if constexpr (L == 8)
            if (oneHeadVector)
            {
                store(run.output + t * 8, packedHead<H>(headBias, headWeights, h[Layers - 1]));
                continue;
            }
        alignas(64) float last[L];
        store(last, h[Layers - 1]);
        lstmHead(run, last, t);
    }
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
        case 9: lstmInRegisters<Layers, 9>(run); return true;
        case 10: lstmInRegisters<Layers, 10>(run); return true;
        case 11: lstmInRegisters<Layers, 11>(run); return true;
        case 12: lstmInRegisters<Layers, 12>(run); return true;
        case 13: lstmInRegisters<Layers, 13>(run); return true;
        case 14: lstmInRegisters<Layers, 14>(run); return true;
        case 15: lstmInRegisters<Layers, 15>(run); return true;
        case 16: lstmInRegisters<Layers, 16>(run); return true;
        default: return false;
    }
}

static void lstmImpl(const LstmRun& run)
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

// One group of F frames of a fused layer, from frame t, on vectors V (8 or 16 lanes; the
// padded channels split evenly into them). Per frame the sums run in the same order as a
// frame-by-frame loop would run them, whatever V is.
template <class V, int C, bool Gated, int F>
NAM_INLINE void layerGroup (const LayerRun& run, const ActivationParams& act, const ActivationParams& gate, int t)
{
    constexpr int L = Lanes<V>::count;
    constexpr int S = 8 * ((C + 7) / 8); // padded channels: the frame stride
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
    for (int k = 0; k < run.kernel; ++k, xk += tapStride, w += C * ZS)
    {
#pragma GCC unroll kChannelUnroll
        for (int c = 0; c < C; ++c)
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
            float* h = run.headSum + (t + f) * S + L * r;
            store (h, load<V> (h) + v);
        }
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
    for (int c = 0; c < C; ++c)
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
using LayerVector = RowVector<8 * ((C + 7) / 8)>;

template <int C, bool Gated>
constexpr int layerRowVectors()
{
    constexpr int R = 8 * ((C + 7) / 8) / Lanes<LayerVector<C>>::count;
    return Gated ? 2 * R : R;
}

// Frames t.. of the layer: whole groups of F, then the rest in halving groups. G is the
// gate's kind, as A is the activation's.
template <int C, ActivationKind A, bool Gated, ActivationKind G, int F>
static void layerFrames (const LayerRun& run, int t)
{
    const ActivationParams act = fixedKind<A> (run.activation);
    const ActivationParams gate = fixedKind<G> (run.gate);
    for (; t + F <= run.frames; t += F)
        layerGroup<LayerVector<C>, C, Gated, F> (run, act, gate, t);
    if constexpr (F > 1)
        layerFrames<C, A, Gated, G, F / 2> (run, t);
}

template <int C, ActivationKind A, bool Gated>
static void layerAs (const LayerRun& run)
{
    constexpr int Z = layerRowVectors<C, Gated>();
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
