/*
 * Wraps FFTW's real transforms and converts between its interleaved bins and the split layout that
 * the spectrum products work on. Setup sizes the instance's buffers and fetches plans from a
 * process-wide cache by size; forward then runs the plan into the work buffer and packs it, while
 * the inverse unpacks into the same buffer, transforms and scales. The products choose a vector
 * width at run time and handle DC and Nyquist apart, since those two real values share what looks
 * like one complex bin. Because the work buffer serves both directions, two transforms must not
 * run on one instance at once.
 */
#include "chain/RealFft.h"

#include <fftw3.h>

#include <algorithm>
#include <map>

#if defined(__x86_64__)
 #include <immintrin.h>
#endif

namespace tonewell::dsp
{
namespace
{
// n & (n - 1) clears the lowest set bit: 64 & 63 is 0, but 48 & 47 leaves 32.
bool isPowerOfTwo (int n) noexcept { return n > 0 && (n & (n - 1)) == 0; }

void assignZeros (AlignedFloats& buffer, std::size_t n)
{
    // A buffer that is too small is replaced rather than grown, so its old contents are not
    // copied; a large enough one is refilled without allocating.
    if (buffer.capacity() < n)
        AlignedFloats (n, 0.0f).swap (buffer);
    else
        buffer.assign (n, 0.0f);
}

// The vector products below keep each bin's sums in registers across the pairs; the
// arithmetic per bin is the plain loop's: re = ar*br - ai*bi, im = ar*bi + ai*br,
// acc += each. This file is built without multiply-add contraction, so it stays so.
#if defined(__x86_64__)
__attribute__ ((target ("avx512f"))) void productsAvx512 (const float* const* a, const float* const* b, int count,
                                                          float* acc, int half, bool fromZero) noexcept
{
    // There is no tail loop: half must be a multiple of 16, which the minimum size of 32
    // guarantees. Slot 0 is multiplied as if DC and Nyquist were one complex bin, so acc[0] and
    // acc[half] come out wrong and the caller has to overwrite them.
    for (int i = 0; i < half; i += 16)
    {
        // With fromZero the old contents of acc are not read at all, so the caller may pass a
        // buffer it has not filled.
        __m512 cr = fromZero ? _mm512_setzero_ps() : _mm512_loadu_ps (acc + i);
        __m512 ci = fromZero ? _mm512_setzero_ps() : _mm512_loadu_ps (acc + half + i);
        for (int k = 0; k < count; ++k)
        {
            const __m512 ar = _mm512_loadu_ps (a[k] + i);
            const __m512 ai = _mm512_loadu_ps (a[k] + half + i);
            const __m512 br = _mm512_loadu_ps (b[k] + i);
            const __m512 bi = _mm512_loadu_ps (b[k] + half + i);
            cr = _mm512_add_ps (cr, _mm512_sub_ps (_mm512_mul_ps (ar, br), _mm512_mul_ps (ai, bi)));
            ci = _mm512_add_ps (ci, _mm512_add_ps (_mm512_mul_ps (ar, bi), _mm512_mul_ps (ai, br)));
        }
        _mm512_storeu_ps (acc + i, cr);
        _mm512_storeu_ps (acc + half + i, ci);
    }
}

__attribute__ ((target ("avx2"))) void productsAvx2 (const float* const* a, const float* const* b, int count,
                                                     float* acc, int half, bool fromZero) noexcept
{
    // Eight bins per round; at the smallest size, half is 16 and the loop runs twice. Slot 0 needs
    // the same repair by the caller as in the wider version.
    for (int i = 0; i < half; i += 8)
    {
        __m256 cr = fromZero ? _mm256_setzero_ps() : _mm256_loadu_ps (acc + i);
        __m256 ci = fromZero ? _mm256_setzero_ps() : _mm256_loadu_ps (acc + half + i);
        for (int k = 0; k < count; ++k)
        {
            const __m256 ar = _mm256_loadu_ps (a[k] + i);
            const __m256 ai = _mm256_loadu_ps (a[k] + half + i);
            const __m256 br = _mm256_loadu_ps (b[k] + i);
            const __m256 bi = _mm256_loadu_ps (b[k] + half + i);
            cr = _mm256_add_ps (cr, _mm256_sub_ps (_mm256_mul_ps (ar, br), _mm256_mul_ps (ai, bi)));
            ci = _mm256_add_ps (ci, _mm256_add_ps (_mm256_mul_ps (ar, bi), _mm256_mul_ps (ai, br)));
        }
        _mm256_storeu_ps (acc + i, cr);
        _mm256_storeu_ps (acc + half + i, ci);
    }
}

// FFTW's interleaved bins into the split layout and back, 16 bins at a time (moves only).
__attribute__ ((target ("avx512f"))) void splitBinsAvx512 (const float* bins, float* spectrum, int half) noexcept
{
    // Indices 0 to 15 pick from `low` and 16 to 31 from `high`, so the even ones gather 16 real
    // parts and the odd ones 16 imaginary parts. The Nyquist bin lies past the loop and is left to
    // the caller.
    const __m512i realIndex = _mm512_setr_epi32 (0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30);
    const __m512i imagIndex = _mm512_setr_epi32 (1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31);
    for (int k = 0; k < half; k += 16)
    {
        const __m512 low = _mm512_loadu_ps (bins + 2 * k);
        const __m512 high = _mm512_loadu_ps (bins + 2 * k + 16);
        _mm512_storeu_ps (spectrum + k, _mm512_permutex2var_ps (low, realIndex, high));
        _mm512_storeu_ps (spectrum + half + k, _mm512_permutex2var_ps (low, imagIndex, high));
    }
}

__attribute__ ((target ("avx512f"))) void interleaveBinsAvx512 (const float* spectrum, float* bins, int half) noexcept
{
    // Here 16 and up pick from `im`, so 0, 16, 1, 17 yields re0, im0, re1, im1.
    const __m512i lowIndex = _mm512_setr_epi32 (0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23);
    const __m512i highIndex = _mm512_setr_epi32 (8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29, 14, 30, 15, 31);
    for (int k = 0; k < half; k += 16)
    {
        const __m512 re = _mm512_loadu_ps (spectrum + k);
        const __m512 im = _mm512_loadu_ps (spectrum + half + k);
        _mm512_storeu_ps (bins + 2 * k, _mm512_permutex2var_ps (re, lowIndex, im));
        _mm512_storeu_ps (bins + 2 * k + 16, _mm512_permutex2var_ps (re, highIndex, im));
    }
}

__attribute__ ((target ("avx512f"))) void scaleAvx512 (const float* source, float scale, float* destination, int n) noexcept
{
    const __m512 factor = _mm512_set1_ps (scale);
    // Whole vectors only: n is the full size or half of it, both multiples of 16 from size 32 on.
    for (int i = 0; i < n; i += 16)
        _mm512_storeu_ps (destination + i, _mm512_mul_ps (_mm512_loadu_ps (source + i), factor));
}
#endif

int detectVectorLanes() noexcept
{
#if defined(__x86_64__)
    // Fills in the processor data that the two support checks below read.
    __builtin_cpu_init();
    if (__builtin_cpu_supports ("avx512f"))
        return 16;
    if (__builtin_cpu_supports ("avx2"))
        return 8;
#endif
    return 4;
}
} // namespace

namespace
{
std::atomic<int> laneLimit { 0 };
}

int RealFft::vectorLanes() noexcept
{
    // The processor is asked once, on the first call; the limit is read afresh each time so that a
    // test can change it between calls.
    static const int lanes = detectVectorLanes();
    const int limit = laneLimit.load (std::memory_order_relaxed);
    // The limit can lower the width but not raise it: 16 on an 8-lane processor still gives 8, and
    // 4 selects the plain loops.
    return limit > 0 ? std::min (lanes, limit) : lanes;
}

void RealFft::limitVectorLanes (int lanes) noexcept
{
    laneLimit.store (lanes, std::memory_order_relaxed);
}

namespace
{
bool sixteenLanes() noexcept
{
    return RealFft::vectorLanes() == 16;
}
} // namespace

std::mutex& RealFft::plannerMutex()
{
    // A local static is built on first use, so the mutex is ready even for a caller that runs
    // during static initialisation.
    static std::mutex mutex;
    return mutex;
}

// One size's plans, out of place, made on arrays aligned like every instance's buffers.
// They are only ever run through the new-array calls, never on the arrays planned with.
struct RealFft::Plans
{
    fftwf_plan forward = nullptr;
    fftwf_plan inverse = nullptr;

    ~Plans()
    {
        // Destroying plans takes the planner mutex, so the last reference to a Plans must not be
        // dropped by a thread that already holds it.
        const std::lock_guard<std::mutex> lock (plannerMutex());
        if (forward != nullptr)
            fftwf_destroy_plan (forward);
        if (inverse != nullptr)
            fftwf_destroy_plan (inverse);
    }
};

std::shared_ptr<const RealFft::Plans> RealFft::plansFor (int n)
{
    // Lock order: this cache, then the planner (a plan's destruction takes the planner only).
    static std::mutex cacheMutex;
    // Weak references let the cache find plans in use without keeping them alive. When the last
    // instance of a size lets go, its entry expires and the next request plans again.
    static std::map<int, std::weak_ptr<const Plans>> cache;
    const std::lock_guard<std::mutex> hold (cacheMutex);
    auto& entry = cache[n];
    if (auto kept = entry.lock())
        return kept;

    auto made = std::make_shared<Plans>();
    {
        // These arrays serve planning only and are freed at the end of the block; the plans stay
        // usable because execution passes its own arrays of the same alignment.
        AlignedFloats time ((std::size_t) n, 0.0f);
        AlignedFloats bins ((std::size_t) n + 2, 0.0f);
        auto* complexBins = reinterpret_cast<fftwf_complex*> (bins.data());
        const std::lock_guard<std::mutex> lock (plannerMutex());
        made->forward = fftwf_plan_dft_r2c_1d (n, time.data(), complexBins, FFTW_ESTIMATE);
        made->inverse = fftwf_plan_dft_c2r_1d (n, complexBins, time.data(), FFTW_ESTIMATE);
    }
    // This test stands after the inner block on purpose: returning here destroys `made`, whose
    // destructor locks the planner mutex again.
    if (made->forward == nullptr || made->inverse == nullptr)
        return nullptr;
    entry = made;
    return made;
}

RealFft::~RealFft()
{
    release();
}

bool RealFft::setup (int n)
{
    // Letting go first means that a failure further down leaves the object at size 0, where the
    // transforms do nothing.
    release();
    if (! isPowerOfTwo (n) || n < minSize || n > maxSize)
        return false;

    assignZeros (inputBuffer, (std::size_t) n);
    assignZeros (outputBuffer, (std::size_t) n);
    // N real samples give N / 2 + 1 complex bins: for 1024 that is 513 bins, or 1026 floats.
    assignZeros (workBuffer, (std::size_t) n + 2);

    plans = plansFor (n);
    if (plans == nullptr)
        return false;
    // Set last, because a non-zero size is what tells the other methods that plans and buffers are
    // there.
    fftSize = n;
    return true;
}

void RealFft::release()
{
    // The buffers keep their memory, so a later setup of the same or a smaller size need not
    // allocate them again.
    plans.reset();
    fftSize = 0;
}

void RealFft::forward (const float* time, float* spectrum) noexcept
{
    if (fftSize == 0)
        return;
    // An r2c plan leaves its input alone, so a block aligned like the planned one is
    // transformed where it lies.
    auto* bins = reinterpret_cast<fftwf_complex*> (workBuffer.data());
    auto* source = const_cast<float*> (time);
    // The plan may use aligned vector loads, chosen for the arrays it was made with. A block with
    // another alignment is therefore copied into the instance's own buffer first.
    if (fftwf_alignment_of (source) != fftwf_alignment_of (inputBuffer.data()))
    {
        std::copy (time, time + fftSize, inputBuffer.data());
        source = inputBuffer.data();
    }
    fftwf_execute_dft_r2c (plans->forward, source, bins);
    packSpectrum (spectrum);
}

void RealFft::inverse (const float* spectrum, float* time) noexcept
{
    inverseInto (spectrum, time, 0);
}

void RealFft::inverseLastHalf (const float* spectrum, float* time) noexcept
{
    // Before setup this passes 0 as the start, and inverseInto returns at once.
    inverseInto (spectrum, time, fftSize / 2);
}

// Samples first .. N-1 of the scaled inverse into time[0 ..].
void RealFft::inverseInto (const float* spectrum, float* time, int first) noexcept
{
    if (fftSize < 1)
        return;
    unpackSpectrum (spectrum);
    // A complex-to-real transform may destroy its input. It works on the unpacked copy, so the
    // caller's spectrum survives, and the work buffer has to be filled again before each run.
    fftwf_execute_dft_c2r (plans->inverse, reinterpret_cast<fftwf_complex*> (workBuffer.data()), outputBuffer.data());
    // FFTW does not normalise: forward and then inverse returns the signal N times as large.
    const float scale = 1.0f / (float) fftSize;
    const float* source = outputBuffer.data() + first;
    const int count = fftSize - first;
#if defined(__x86_64__)
    if (sixteenLanes())
    {
        scaleAvx512 (source, scale, time, count);
        return;
    }
#endif
    for (int i = 0; i < count; ++i)
        time[i] = source[i] * scale;
}

void RealFft::multiplyAccumulate (const float* a, const float* b, float* acc) const noexcept
{
    multiplyAccumulate (&a, &b, 1, acc);
}

void RealFft::multiplyAccumulate (const float* const* a, const float* const* b, int count, float* acc) const noexcept
{
    products (a, b, count, acc, false);
}

void RealFft::multiply (const float* const* a, const float* const* b, int count, float* sums) const noexcept
{
    products (a, b, count, sums, true);
}

void RealFft::products (const float* const* a, const float* const* b, int count, float* acc, bool fromZero) const noexcept
{
    if (fftSize == 0)
        return;
    // An empty sum is still a result, so `multiply` with no pairs has to clear the output, while
    // accumulating nothing leaves it as it is.
    if (fromZero && count <= 0)
        std::fill (acc, acc + fftSize, 0.0f);
    if (count <= 0)
        return;
#if defined(__x86_64__)
    // Read once, so both tests below agree even if another thread changes the limit during the
    // call.
    const int lanes = vectorLanes();
    if (lanes > 4)
    {
        const int half = fftSize / 2;
        // The two real sums are taken from acc before the vector loop overwrites their slots, and
        // are put back after it.
        float dc = fromZero ? 0.0f : acc[0];
        float nyquist = fromZero ? 0.0f : acc[half];
        for (int k = 0; k < count; ++k)
        {
            dc = dc + a[k][0] * b[k][0];
            nyquist = nyquist + a[k][half] * b[k][half];
        }
        if (lanes == 16)
            productsAvx512 (a, b, count, acc, half, fromZero);
        else
            productsAvx2 (a, b, count, acc, half, fromZero);
        acc[0] = dc;
        acc[half] = nyquist;
        return;
    }
#endif
    if (fromZero)
        std::fill (acc, acc + fftSize, 0.0f);
    for (int k = 0; k < count; ++k)
        plainProducts (a[k], b[k], acc);
}

void RealFft::plainProducts (const float* a, const float* b, float* acc) const noexcept
{
    const int half = fftSize / 2;
    // DC and Nyquist are real; the vector loop below treats slot 0 as one complex bin,
    // so remember their sums and put them right afterwards.
    const float dc = acc[0] + a[0] * b[0];
    const float nyquist = acc[half] + a[half] * b[half];

    const float* __restrict ar = a;
    const float* __restrict ai = a + half;
    const float* __restrict br = b;
    const float* __restrict bi = b + half;
    // acc must not overlap a or b: the restrict qualifiers promise the compiler that writing sums
    // does not change the factors.
    float* __restrict cr = acc;
    float* __restrict ci = acc + half;
    for (int k = 0; k < half; ++k)
    {
        const float re = ar[k] * br[k] - ai[k] * bi[k];
        const float im = ar[k] * bi[k] + ai[k] * br[k];
        cr[k] += re;
        ci[k] += im;
    }
    acc[0] = dc;
    acc[half] = nyquist;
}

void RealFft::packSpectrum (float* spectrum) const noexcept
{
    const int half = fftSize / 2;
    const float* bins = workBuffer.data();
#if defined(__x86_64__)
    if (sixteenLanes())
    {
        splitBinsAvx512 (bins, spectrum, half);
        // The split has just put bin 0's imaginary part in this slot; the Nyquist value replaces
        // it, so the order matters.
        spectrum[half] = bins[2 * half];
        return;
    }
#endif
    for (int k = 0; k < half; ++k)
    {
        spectrum[k] = bins[2 * k];
        spectrum[half + k] = bins[2 * k + 1];
    }
    // As above, this has to follow the loop, whose first round wrote spectrum[half].
    spectrum[half] = bins[2 * half];
}

void RealFft::unpackSpectrum (const float* spectrum) noexcept
{
    const int half = fftSize / 2;
    float* bins = workBuffer.data();
#if defined(__x86_64__)
    if (sixteenLanes())
        interleaveBinsAvx512 (spectrum, bins, half);
    else
#endif
        for (int k = 0; k < half; ++k)
        {
            bins[2 * k] = spectrum[k];
            bins[2 * k + 1] = spectrum[half + k];
        }
    // The interleaving put the Nyquist value where bin 0's imaginary part belongs. That is zeroed,
    // and the value moves to the last bin: for N = 32 these are floats 1, 32 and 33.
    bins[1] = 0.0f;
    bins[2 * half] = spectrum[half];
    bins[2 * half + 1] = 0.0f;
}
} // namespace tonewell::dsp
