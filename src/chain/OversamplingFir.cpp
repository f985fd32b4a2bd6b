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
void upsampleRows (const float* window, const float* pairedPhases, int pairs, int length, float gain,
                   float* destination) noexcept;
void downsamplePair (const float* older, const float* newer, const float* prototype, int length, float* olderOut,
                     float* newerOut) noexcept;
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

    pairedPhases.assign ((size_t) (factor / 2) * 2 * (size_t) tapsPerPhasePadded, 0.0f);
    for (int pair = 0; pair < factor / 2; ++pair)
        for (int chunk = 0; chunk < tapsPerPhasePadded / 4; ++chunk)
            for (int lane = 0; lane < 8; ++lane)
            {
                const int row = 2 * pair + lane / 4;
                pairedPhases[(size_t) ((pair * (tapsPerPhasePadded / 4) + chunk) * 8 + lane)]
                    = phases[(size_t) (row * tapsPerPhasePadded + chunk * 4 + lane % 4)];
            }

    downWindows.assign ((size_t) (downChunk * factor + tapsPadded), 0.0f);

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
    const int pairs = hasVectorPath() && ! plainOnly.load (std::memory_order_relaxed) ? factor / 2 : 0;
    for (int s = 0; s < used; ++s)
    {
        float* history = upHistory.data() + (size_t) s * 2 * (size_t) length;
        int pos = upPosition[(size_t) s];
        const float* source = in[s];
        float* destination = out[s];
        for (int i = 0; i < n; ++i)
        {
            pos = pos == 0 ? length - 1 : pos - 1;
            history[pos] = history[pos + length] = source[i];
            const float* window = history + pos;
            if (pairs > 0)
                oversampling_avx2::upsampleRows (window, pairedPhases.data(), pairs, length, gain, destination + i * factor);
            for (int k = 2 * pairs; k < factor; ++k)
                destination[i * factor + k] = gain * dot (window, phases.data() + (size_t) k * (size_t) length, length);
        }
        upPosition[(size_t) s] = pos;
    }
    return n * factor;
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

// Up to `downChunk` outputs at a time: their inputs newest first, followed by the history
// before them, make one array in which every output's window is contiguous, so two
// neighbouring outputs run together. The history then takes the inputs as the plain
// path pushes them.
void OversamplingFir::downsampleStreamVector (const float* source, int n, float* destination, float* history,
                                              int& pos) noexcept
{
    const int length = tapsPadded;
    float* windows = downWindows.data();
    for (int first = 0; first < n; first += downChunk)
    {
        const int m = std::min (downChunk, n - first);
        const int total = m * factor;
        const float* chunk = source + (size_t) first * (size_t) factor;
        for (int j = 0; j < total; ++j)
            windows[j] = chunk[total - 1 - j];
        std::copy (history + pos, history + pos + length, windows + total);

        int q = 0;
        for (; q + 1 < m; q += 2)
        {
            const float* older = windows + total - (q + 1) * factor;
            oversampling_avx2::downsamplePair (older, older - factor, prototype.data(), length,
                                               destination + first + q, destination + first + q + 1);
        }
        if (q < m)
            destination[first + q] = dot (windows + total - (q + 1) * factor, prototype.data(), length);

        for (int j = 0; j < total; ++j)
        {
            pos = pos == 0 ? length - 1 : pos - 1;
            history[pos] = history[pos + length] = chunk[j];
        }
    }
}
} // namespace tonewell::dsp
