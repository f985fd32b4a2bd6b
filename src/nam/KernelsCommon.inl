// What every source of a kernel set shares, included inside the set's own namespace after
// its settings (KernelsBaseline.h, KernelsAvx2.h, KernelsAvx512.h): the vectors, the
// activations, and the entry points the set's sources define for its table. Only GCC vector
// extensions and plain code are used here: no standard-library templates, so nothing
// compiled for AVX2 can be shared with (and run by) the baseline code.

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

// The set's kernels that live in sources of their own: each source takes one family (and the
// fused layer one range of channel counts), so that no single source is long to compile.
void firImpl(const float* taps, int tapCount, float bias, const float* x, float* y, int frames);
void lstmImpl(const LstmRun& run);
void layerUpTo2(const LayerRun& run);
void layerUpTo4(const LayerRun& run);
void layerUpTo6(const LayerRun& run);
void layerUpTo8(const LayerRun& run);
void layerUpTo12(const LayerRun& run);
void layerUpTo16(const LayerRun& run);
void layerOfWidth8(const LayerRun& run);
void layerOfWidth16(const LayerRun& run);
void layerOfWidth24(const LayerRun& run);
void layerOfWidth32(const LayerRun& run);
