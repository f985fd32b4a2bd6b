// The oversampling FIR's AVX2 rows. Compiled with -mavx2 and without FMA or contraction
// (see limiter.cmake), so each lane rounds its products and sums exactly as the plain
// path does.
#include <immintrin.h>

namespace tonewell::dsp::oversampling_avx2
{
namespace
{
// (s0 + s2) + (s1 + s3) of four lane sums, the plain path's closing order.
float closeSums (__m128 sums) noexcept
{
    const __m128 halves = _mm_add_ps (sums, _mm_movehl_ps (sums, sums));
    return _mm_cvtss_f32 (_mm_add_ss (halves, _mm_shuffle_ps (halves, halves, 1)));
}
} // namespace

// Rows 2p and 2p + 1 of the phase matrix against one window, for p < pairs: the window's
// four taps go to both halves of a register, each half keeps its row's four sums.
void upsampleRows (const float* window, const float* pairedPhases, int pairs, int length, float gain,
                   float* destination) noexcept
{
    const int chunks = length / 4;
    for (int p = 0; p < pairs; ++p)
    {
        const float* rows = pairedPhases + (long) p * chunks * 8;
        __m256 sums = _mm256_setzero_ps();
        for (int c = 0; c < chunks; ++c)
        {
            const __m256 taps = _mm256_broadcast_ps (reinterpret_cast<const __m128*> (window + 4 * c));
            sums = _mm256_add_ps (sums, _mm256_mul_ps (taps, _mm256_loadu_ps (rows + 8 * c)));
        }
        destination[2 * p] = gain * closeSums (_mm256_castps256_ps128 (sums));
        destination[2 * p + 1] = gain * closeSums (_mm256_extractf128_ps (sums, 1));
    }
}

// Two outputs of the downsampler: the windows of two neighbouring outputs against the
// prototype, each window in its own half of a register.
void downsamplePair (const float* older, const float* newer, const float* prototype, int length, float* olderOut,
                     float* newerOut) noexcept
{
    __m256 sums = _mm256_setzero_ps();
    for (int i = 0; i < length; i += 4)
    {
        const __m256 samples = _mm256_loadu2_m128 (newer + i, older + i);
        const __m256 taps = _mm256_broadcast_ps (reinterpret_cast<const __m128*> (prototype + i));
        sums = _mm256_add_ps (sums, _mm256_mul_ps (samples, taps));
    }
    *olderOut = closeSums (_mm256_castps256_ps128 (sums));
    *newerOut = closeSums (_mm256_extractf128_ps (sums, 1));
}
} // namespace tonewell::dsp::oversampling_avx2
