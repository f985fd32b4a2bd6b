/*
 * Converts a stream between two sample rates. push appends input to history; pull computes outputs
 * at phase, a fractional index into history, advances it by step and drops the samples no longer
 * needed. Both move phase back along with the samples they drop. configure must run first, as it
 * sizes history and, for differing rates, builds the filter table that interpolate reads.
 */
#include "devices/RateResampler.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vardo::nam
{
namespace
{
constexpr int centreTap = 31;
constexpr int lookAhead = 32;
constexpr int startHistory = 64;
constexpr int largestCapacity = 2147483575;
constexpr int extraRoom = 72;
constexpr double kaiserBeta = 8.6;
constexpr double pi = 3.14159265358979323846;

// Zeroth-order modified Bessel function by its power series.
double besselI0 (double z)
{
    const double quarterSquare = (z / 2) * (z / 2);
    double sum = 1.0;
    double term = 1.0;
    for (int k = 1; k <= 63; ++k)
    {
        term *= quarterSquare / (static_cast<double> (k) * k);
        sum += term;
        if (term < 1e-18 * sum)
            break;
    }
    return sum;
}

bool usableRate (double rate)
{
    return std::isfinite (rate) && rate > 0.0;
}
} // namespace

void RateResampler::configure (int capacity, double inRate, double outRate)
{
    if (! usableRate (inRate) || ! usableRate (outRate))
        inRate = outRate = 1.0;
    step = inRate / outRate;
    if (! std::isfinite (step) || step < 1e-6 || step > 1e6)
        step = 1.0;
    bypass = inRate == outRate;
    primed = false;
    count = 0;
    // The first pushed sample lands at index 64 behind startHistory zeros, while output starts at
    // index 32; that gap is the 32-sample delay.
    phase = lookAhead;
    history.assign (static_cast<std::size_t> (std::clamp (capacity, 0, largestCapacity)) + extraRoom, 0.0f);

    if (bypass)
    {
        std::vector<float>().swap (table);
    }
    else
    {
        // The extra row lets interpolate read row e + 1 when e is the last, 511.
        table.assign (static_cast<std::size_t> (rows + 1) * taps, 0.0f);
        // When the output rate is lower, the cutoff drops with it to curb aliasing: 48000 to 24000
        // gives 0.5 * 0.99 = 0.495 of the input's Nyquist frequency.
        const double cutoff = std::min (outRate / inRate, 1.0) * 0.99;
        const double windowNorm = besselI0 (kaiserBeta);
        double row[taps];
        for (int r = 0; r <= rows; ++r)
        {
            const double fraction = static_cast<double> (r) / rows;
            double sum = 0.0;
            for (int j = 0; j < taps; ++j)
            {
                const double x = (j - centreTap) - fraction;
                const double sinc = std::fabs (x) < 1e-12 ? cutoff : std::sin (pi * cutoff * x) * cutoff / (pi * cutoff * x);
                const double q = x / 32.0;
                const double window = std::fabs (q) >= 1.0 ? 0.0 : besselI0 (kaiserBeta * std::sqrt (1.0 - q * q)) / windowNorm;
                row[j] = sinc * window;
                sum += row[j];
            }
            // Dividing by the sum gives each row unit gain, so a constant input keeps its level at
            // every fraction.
            for (int j = 0; j < taps; ++j)
                table[static_cast<std::size_t> (r * taps + j)] = static_cast<float> (sum != 0.0 ? row[j] / sum : row[j]);
        }
    }
    count = startHistory;
    primed = true;
}

void RateResampler::push (const float* samples, int n) noexcept
{
    const int room = static_cast<int> (history.size());
    if (n < 1 || room == 0)
        return;
    if (n > room)
    {
        count = 0;
        phase = centreTap;
        samples += n - room;
        n = room;
    }
    if (room - count < n)
    {
        // Room 100, count 90 and n 30 drop the 20 oldest samples. A phase of 40 would become 20,
        // but is held at 31 so the kernel still has its 31 earlier samples.
        const int drop = std::min (n + count - room, count);
        std::memmove (history.data(), history.data() + drop, static_cast<std::size_t> (count - drop) * sizeof (float));
        count -= drop;
        phase = std::max<double> (centreTap, phase - drop);
    }
    std::memcpy (history.data() + count, samples, static_cast<std::size_t> (n) * sizeof (float));
    count += n;
}

float RateResampler::interpolate (int k, double fraction) const noexcept
{
    // A fraction of 0.3 gives position 153.6: rows 153 and 154 mixed with t = 0.6.
    const double position = fraction * rows;
    const int e = std::clamp (static_cast<int> (position), 0, rows - 1);
    const float t = static_cast<float> (position - e);
    const float* lower = table.data() + static_cast<std::size_t> (e) * taps;
    const float* upper = lower + taps;
    const float* x = history.data() + (k - centreTap);
    float sum = 0.0f;
    for (int j = 0; j < taps; ++j)
        sum += (lower[j] + t * (upper[j] - lower[j])) * x[j];
    return sum;
}

int RateResampler::pull (float* out, int max) noexcept
{
    int written = 0;
    while (written < max)
    {
        const int k = static_cast<int> (std::floor (phase));
        // The kernel reads k - 31 to k + 32, so an output waits until 32 samples follow k.
        if (k >= count - lookAhead || k < centreTap)
            break;
        out[written++] = bypass ? history[static_cast<std::size_t> (k)] : interpolate (k, phase - k);
        phase += step;
    }
    // Keeps 31 samples before the next output. If a large step carried phase past the buffered
    // samples, all are dropped and phase keeps the rest of the distance.
    const int used = std::min (static_cast<int> (std::floor (phase)) - centreTap, count);
    if (used > 0)
    {
        std::memmove (history.data(), history.data() + used, static_cast<std::size_t> (count - used) * sizeof (float));
        count -= used;
        phase -= used;
    }
    return written;
}

void RateResampler::reset() noexcept
{
    if (! primed || history.size() < startHistory)
        return;
    count = startHistory;
    std::fill_n (history.begin(), startHistory, 0.0f);
    phase = lookAhead;
}

void RateResampler::copyStateFrom (const RateResampler& other) noexcept
{
    std::copy (other.history.begin(), other.history.end(), history.begin());
    phase = other.phase;
    count = other.count;
    primed = other.primed;
}
} // namespace vardo::nam
