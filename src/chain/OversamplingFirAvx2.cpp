// The oversampling FIR's AVX2 spans. Compiled with -mavx2 and without FMA or contraction
// (see limiter.cmake), so each lane rounds its products and sums exactly as the plain
// path's dot product does: four running sums over the taps in order, closed as
// (s0 + s2) + (s1 + s3).
#include <immintrin.h>

namespace tonewell::dsp::oversampling_avx2
{
namespace
{
float closeSums (const float* s) noexcept
{
    return (s[0] + s[2]) + (s[1] + s[3]);
}
} // namespace

// Eight inputs at a time, one per lane: input i's window (newest first) is the run of
// `newest` ending at i, read backwards, so tap m of eight neighbouring inputs is one load.
// newest[i] is input i; newest[-1 - m] for m < length - 1 are the inputs before.
void upsampleSpan (const float* newest, int n, const float* phases, int factor, int length, float gain,
                   float* destination) noexcept
{
    const __m256 gains = _mm256_set1_ps (gain);
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        for (int k = 0; k < factor; ++k)
        {
            const float* row = phases + (long) k * length;
            __m256 s0 = _mm256_setzero_ps(), s1 = s0, s2 = s0, s3 = s0;
            for (int m = 0; m < length; m += 4)
            {
                const float* x = newest + i - m;
                s0 = _mm256_add_ps (s0, _mm256_mul_ps (_mm256_loadu_ps (x), _mm256_broadcast_ss (row + m)));
                s1 = _mm256_add_ps (s1, _mm256_mul_ps (_mm256_loadu_ps (x - 1), _mm256_broadcast_ss (row + m + 1)));
                s2 = _mm256_add_ps (s2, _mm256_mul_ps (_mm256_loadu_ps (x - 2), _mm256_broadcast_ss (row + m + 2)));
                s3 = _mm256_add_ps (s3, _mm256_mul_ps (_mm256_loadu_ps (x - 3), _mm256_broadcast_ss (row + m + 3)));
            }
            alignas (32) float out[8];
            _mm256_store_ps (out, _mm256_mul_ps (gains, _mm256_add_ps (_mm256_add_ps (s0, s2), _mm256_add_ps (s1, s3))));
            for (int lane = 0; lane < 8; ++lane)
                destination[(long) (i + lane) * factor + k] = out[lane];
        }
    }
    for (; i < n; ++i)
        for (int k = 0; k < factor; ++k)
        {
            const float* row = phases + (long) k * length;
            float s[4] = {};
            for (int m = 0; m < length; m += 4)
                for (int j = 0; j < 4; ++j)
                    s[j] += newest[i - m - j] * row[m + j];
            destination[(long) i * factor + k] = gain * closeSums (s);
        }
}

// Eight outputs at a time, one per lane: the oversampled inputs are split by phase into
// rows, so tap m of eight neighbouring outputs is one load at offsets[m] + the output.
void downsampleSpan (const float* rows, const int* offsets, const float* prototype, int length, int n,
                     float* destination) noexcept
{
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        __m256 s0 = _mm256_setzero_ps(), s1 = s0, s2 = s0, s3 = s0;
        for (int m = 0; m < length; m += 4)
        {
            s0 = _mm256_add_ps (s0, _mm256_mul_ps (_mm256_loadu_ps (rows + offsets[m] + i), _mm256_broadcast_ss (prototype + m)));
            s1 = _mm256_add_ps (s1, _mm256_mul_ps (_mm256_loadu_ps (rows + offsets[m + 1] + i), _mm256_broadcast_ss (prototype + m + 1)));
            s2 = _mm256_add_ps (s2, _mm256_mul_ps (_mm256_loadu_ps (rows + offsets[m + 2] + i), _mm256_broadcast_ss (prototype + m + 2)));
            s3 = _mm256_add_ps (s3, _mm256_mul_ps (_mm256_loadu_ps (rows + offsets[m + 3] + i), _mm256_broadcast_ss (prototype + m + 3)));
        }
        _mm256_storeu_ps (destination + i, _mm256_add_ps (_mm256_add_ps (s0, s2), _mm256_add_ps (s1, s3)));
    }
    for (; i < n; ++i)
    {
        float s[4] = {};
        for (int m = 0; m < length; m += 4)
            for (int j = 0; j < 4; ++j)
                s[j] += rows[offsets[m + j] + i] * prototype[m + j];
        destination[i] = closeSums (s);
    }
}
} // namespace tonewell::dsp::oversampling_avx2
