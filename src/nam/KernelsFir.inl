// The direct FIR of a kernel set (after KernelsCommon.inl).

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

void firImpl(const float* taps, int tapCount, float bias, const float* x, float* y, int frames)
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
