#include "chain/OversamplingFir.h"

#include "chain/FilterMath.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace tonewell::dsp
{
namespace oversampling_avx2
{
// OversamplingFirAvx2.cpp, compiled for AVX2; called only after the processor check.
void upsampleSpan (const float* newest, int n, const float* phases, int factor, int length, float gain,
                   float* destination) noexcept;
void downsampleSpan (const float* rows, const int* offsets, const float* prototype, int length, int n,
                     float* destination) noexcept;
} // namespace oversampling_avx2

namespace
{
std::atomic<bool> plainOnly { false };

bool processorHasAvx2() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2");
#else
    return false;
#endif
}

constexpr double pi = 3.14159265358979323846;
constexpr double kaiserBeta = 9.0;

int roundUpToFour (int n) noexcept { return (n + 3) & ~3; }

bool isValidDesign (int factor, int tapsPerPhase) noexcept
{
    return factor >= OversamplingFir::minFactor && factor <= OversamplingFir::maxFactor
        && tapsPerPhase >= OversamplingFir::minTapsPerPhase && tapsPerPhase <= OversamplingFir::maxTapsPerPhase;
}

// Each of `count` samples pushed into a doubled history ring, newest at the lowest index,
// as the plain paths push them one by one: only the last `length` of them stay, so the
// ones before are passed over and only the position moves for them.
void pushNewest (float* history, int length, int& pos, const float* samples, int count) noexcept
{
    int first = 0;
    if (count > length)
    {
        first = count - length;
        pos = (int) (((long long) pos - first) % length);
        if (pos < 0)
            pos += length;
    }
    for (int j = first; j < count; ++j)
    {
        pos = pos == 0 ? length - 1 : pos - 1;
        history[pos] = history[pos + length] = samples[j];
    }
}

// Oversampled samples split by phase into rows of a fixed factor.
template <int factor>
void splitPhases (const float* samples, int n, float* rows, int rowLength) noexcept
{
    for (int r = 0; r < factor; ++r)
        for (int t = 0; t < n; ++t)
            rows[r * rowLength + t] = samples[t * factor + r];
}

// Four running sums over a length that is a multiple of 4, so it vectorises without
// reassociating one long sum.
float dot (const float* __restrict a, const float* __restrict b, int length) noexcept
{
    float sums[4] = {};
    for (int i = 0; i < length; i += 4)
        for (int k = 0; k < 4; ++k)
            sums[k] += a[i + k] * b[i + k];
    return (sums[0] + sums[2]) + (sums[1] + sums[3]);
}
} // namespace

bool OversamplingFir::planBuffers (int factorWanted, int channelsWanted, int tapsPerPhaseWanted, double, BufferPlan& plan)
{
    if (! isValidDesign (factorWanted, tapsPerPhaseWanted))
        return false;
    const int streams = std::clamp (channelsWanted, 1, maxChannels);
    const int phasePadded = roundUpToFour (tapsPerPhaseWanted);
    plan.tapsPadded = roundUpToFour (factorWanted * tapsPerPhaseWanted);
    plan.phaseMatrix = factorWanted * phasePadded;
    plan.upHistory = 2 * streams * phasePadded;
    plan.downHistory = 2 * streams * plan.tapsPadded;
    plan.upPositions = streams;
    plan.downPositions = streams;
    return true;
}

double OversamplingFir::besselI0 (double x) noexcept
{
    const double quarterSquare = (x * 0.5) * (x * 0.5);
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k < 64; ++k)
    {
        term *= quarterSquare / ((double) k * (double) k);
        sum += term;
        if (term < 1e-17 * sum)
            break;
    }
    return sum;
}

bool OversamplingFir::design (int factorWanted, int channelsWanted, int tapsPerPhaseWanted)
{
    BufferPlan plan;
    if (! planBuffers (factorWanted, channelsWanted, tapsPerPhaseWanted, 0.0, plan))
        return false;

    factor = factorWanted;
    tapsPerPhase = tapsPerPhaseWanted;
    channels = std::clamp (channelsWanted, 1, maxChannels);
    taps = factor * tapsPerPhase;
    tapsPerPhasePadded = roundUpToFour (tapsPerPhase);
    tapsPadded = plan.tapsPadded;

    // Windowed sinc with its cut-off at 90 % of the base band.
    const double cutoff = 0.9 * 0.5 / factor;
    const double centre = (taps - 1) * 0.5;
    const double windowNorm = besselI0 (kaiserBeta);
    std::vector<double> design ((size_t) taps);
    double sum = 0.0;
    for (int j = 0; j < taps; ++j)
    {
        const double d = j - centre;
        const double sinc = std::fabs (d) < 1e-9 ? 2.0 * cutoff : cmath::sin (2.0 * pi * cutoff * d) / (pi * d);
        const double x = (2.0 * j - taps + 1) / (taps - 1);
        const double window = besselI0 (kaiserBeta * std::sqrt (std::max (1.0 - x * x, 0.0))) / windowNorm;
        design[(size_t) j] = sinc * window;
        sum += design[(size_t) j];
    }

    prototype.assign ((size_t) tapsPadded, 0.0f);
    for (int j = 0; j < taps; ++j)
        prototype[(size_t) j] = (float) (design[(size_t) j] / sum);

    phases.assign ((size_t) plan.phaseMatrix, 0.0f);
    for (int k = 0; k < factor; ++k)
        for (int m = 0; m < tapsPerPhasePadded; ++m)
        {
            const int index = m * factor + k;
            if (index < tapsPadded)
                phases[(size_t) (k * tapsPerPhasePadded + m)] = prototype[(size_t) index];
        }

    upWindow.assign ((size_t) (tapsPerPhasePadded - 1 + spanChunk), 0.0f);

    // The downsampler's rows: row r holds the oversampled inputs L x t + r, after the
    // `downRowHistory` base samples' worth before the chunk that the oldest tap reaches.
    downRowHistory = (tapsPadded - factor + factor - 1) / factor; // (tapsPadded - L) / L, rounded up
    downRowLength = downRowHistory + spanChunk;
    downRows.assign ((size_t) factor * (size_t) downRowLength, 0.0f);
    downOffsets.assign ((size_t) tapsPadded, 0);
    for (int m = 0; m < tapsPadded; ++m)
    {
        // Tap m of output i is oversampled input L x i + L - 1 - m.
        const int e = factor - 1 - m;
        const int q = e >= 0 ? e / factor : -((-e + factor - 1) / factor);
        const int r = e - factor * q;
        downOffsets[(size_t) m] = r * downRowLength + downRowHistory + q;
    }

    upHistory.assign ((size_t) plan.upHistory, 0.0f);
    downHistory.assign ((size_t) plan.downHistory, 0.0f);
    upPosition.assign ((size_t) channels, 0);
    downPosition.assign ((size_t) channels, 0);
    return true;
}

void OversamplingFir::clearHistory() noexcept
{
    std::fill (upHistory.begin(), upHistory.end(), 0.0f);
    std::fill (downHistory.begin(), downHistory.end(), 0.0f);
    std::fill (upPosition.begin(), upPosition.end(), 0);
    std::fill (downPosition.begin(), downPosition.end(), 0);
}

bool OversamplingFir::hasVectorPath() noexcept
{
    static const bool available = processorHasAvx2();
    return available;
}

void OversamplingFir::usePlainPathOnly (bool plain) noexcept
{
    plainOnly.store (plain, std::memory_order_relaxed);
}

int OversamplingFir::upsample (const float* const* in, int streams, int n, float* const* out) noexcept
{
    if (n < 1 || factor == 0)
        return 0;
    const int length = tapsPerPhasePadded;
    const float gain = (float) factor;
    const int used = std::min (streams, channels);
    const bool vector = hasVectorPath() && ! plainOnly.load (std::memory_order_relaxed);
    for (int s = 0; s < used; ++s)
    {
        float* history = upHistory.data() + (size_t) s * 2 * (size_t) length;
        int pos = upPosition[(size_t) s];
        const float* source = in[s];
        float* destination = out[s];
        if (vector)
            upsampleStreamVector (source, n, destination, history + pos);
        else
            for (int i = 0; i < n; ++i)
            {
                pos = pos == 0 ? length - 1 : pos - 1;
                history[pos] = history[pos + length] = source[i];
                const float* window = history + pos;
                for (int k = 0; k < factor; ++k)
                    destination[i * factor + k] = gain * dot (window, phases.data() + (size_t) k * (size_t) length, length);
            }
        if (vector)
            pushNewest (history, length, pos, source, n);
        upPosition[(size_t) s] = pos;
    }
    return n * factor;
}

// The inputs oldest first after the length - 1 before them (given newest first), so the
// AVX2 span reads every window from one array; up to `spanChunk` inputs at a time. The
// caller then pushes the inputs into the history as the plain path does.
void OversamplingFir::upsampleStreamVector (const float* source, int n, float* destination, const float* newestFirst) noexcept
{
    const int length = tapsPerPhasePadded;
    float* window = upWindow.data();
    for (int m = 0; m < length - 1; ++m)
        window[length - 2 - m] = newestFirst[m];
    for (int first = 0; first < n; first += spanChunk)
    {
        const int m = std::min (spanChunk, n - first);
        std::copy (source + first, source + first + m, window + length - 1);
        oversampling_avx2::upsampleSpan (window + length - 1, m, phases.data(), factor, length, (float) factor,
                                         destination + (size_t) first * (size_t) factor);
        std::copy (window + m, window + m + length - 1, window);
    }
}

int OversamplingFir::downsample (const float* const* in, int streams, int n, float* const* out) noexcept
{
    if (n < 1 || factor == 0)
        return 0;
    const int length = tapsPadded;
    const int used = std::min (streams, channels);
    const bool vector = hasVectorPath() && ! plainOnly.load (std::memory_order_relaxed);
    for (int s = 0; s < used; ++s)
    {
        float* history = downHistory.data() + (size_t) s * 2 * (size_t) length;
        int pos = downPosition[(size_t) s];
        const float* source = in[s];
        float* destination = out[s];
        if (vector)
        {
            downsampleStreamVector (source, n, destination, history, pos);
            downPosition[(size_t) s] = pos;
            continue;
        }
        for (int i = 0; i < n; ++i)
        {
            for (int k = 0; k < factor; ++k)
            {
                pos = pos == 0 ? length - 1 : pos - 1;
                history[pos] = history[pos + length] = source[i * factor + k];
            }
            destination[i] = dot (history + pos, prototype.data(), length);
        }
        downPosition[(size_t) s] = pos;
    }
    return n;
}

// Up to `spanChunk` outputs at a time: the oversampled inputs split by phase into rows
// after the history the oldest tap reaches, so the AVX2 span reads tap m of eight
// neighbouring outputs with one load. The history then takes the inputs as the plain path
// pushes them.
void OversamplingFir::downsampleStreamVector (const float* source, int n, float* destination, float* history,
                                              int& pos) noexcept
{
    const int length = tapsPadded;
    const int before = downRowHistory * factor; // oversampled inputs before the chunk, at most length - 1
    float* rows = downRows.data();
    for (int first = 0; first < n; first += spanChunk)
    {
        const int m = std::min (spanChunk, n - first);
        const float* chunk = source + (size_t) first * (size_t) factor;
        // history + pos holds the newest input first.
        const float* oldest = history + pos + before - 1;
        for (int t = 0; t < downRowHistory; ++t)
            for (int r = 0; r < factor; ++r)
                rows[r * downRowLength + t] = oldest[-(t * factor + r)];
        if (factor == 4)
            splitPhases<4> (chunk, m, rows + downRowHistory, downRowLength);
        else
            for (int t = 0; t < m; ++t)
                for (int r = 0; r < factor; ++r)
                    rows[r * downRowLength + downRowHistory + t] = chunk[t * factor + r];
        oversampling_avx2::downsampleSpan (rows, downOffsets.data(), prototype.data(), length, m, destination + first);

        pushNewest (history, length, pos, chunk, m * factor);
    }
}
} // namespace tonewell::dsp
