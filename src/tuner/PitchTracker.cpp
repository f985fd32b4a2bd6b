#include "PitchTracker.h"

#include "TunerRing.h"

#include <algorithm>
#include <cmath>

namespace tonewell::tuner
{
namespace
{
constexpr int maxDecimated = 3072;
constexpr int maxLags = 1537;
constexpr int maxRefineLags = 771;
} // namespace

PitchTracker::PitchTracker() = default;

void PitchTracker::setup (double rate)
{
    inputRate = std::max (rate, 8000.0);
    decimation = std::max (1, (int) std::lround (inputRate / 12000.0));
    lowpass[0] = BiquadSection::lowpass (1500.0, 0.5411961, inputRate);
    lowpass[1] = BiquadSection::lowpass (1500.0, 1.30656296, inputRate);

    decimated.assign (maxDecimated, 0.0f);
    nsdf.assign (maxLags, 0.0f);
    energyPrefix.assign (maxDecimated + 1, 0.0);
    refine.assign (maxRefineLags, 0.0);
    snapshot.assign (TunerRing::size, 0.0f);
    recentHz.clear();
    recentHz.reserve (5);
    preparedRate = rate;

    frequencyHz = 0.0f;
    cents = 0.0f;
    toneClassifier.reset();
    mainsHz = 0;
}

void PitchTracker::settings (double productLowHz, double floorDb, double reference) noexcept
{
    lowHz = std::clamp (productLowHz, 20.0, 400.0);
    gateAmp = std::pow (10.0, floorDb / 20.0);
    referenceHz = (float) (reference >= 1.0 ? reference : 440.0);
}

PitchTracker::Measurement PitchTracker::measure (const TunerRing& ring) noexcept
{
    Measurement result;
    if (preparedRate <= 0.0 || ring.sequenceCount() == 0)
        return result;

    ring.snapshot (snapshot.data());
    const int total = TunerRing::size;

    int n = 0;
    if (decimation <= 128)
    {
        BiquadState state[2];
        const int kept = total / decimation;
        const int skip = std::max (0, kept - maxDecimated);
        for (int i = 0, k = 0; i < total; ++i)
        {
            const double y = state[1].process (lowpass[1], state[0].process (lowpass[0], snapshot[(size_t) i]));
            if ((i + 1) % decimation != 0)
                continue;
            if (k++ >= skip)
                decimated[(size_t) n++] = (float) y;
        }
    }

    if (n > 0)
        result.pitchHz = findPitch (n, inputRate / decimation);

    const int levelCount = std::min (std::max (1, (int) std::lround (preparedRate * 0.1)), total);
    double sum = 0.0, sumSquares = 0.0;
    for (int i = total - levelCount; i < total; ++i)
    {
        const double x = snapshot[(size_t) i];
        sum += x;
        sumSquares += x * x;
    }
    const double mean = sum / levelCount;
    result.level = std::sqrt (std::max (0.0, sumSquares / levelCount - mean * mean));
    return result;
}

double PitchTracker::peakOffset (double a, double b, double c) noexcept
{
    const double den = a - 2.0 * b + c;
    return std::abs (den) > 1e-12 ? std::clamp ((a - c) * 0.5 / den, -1.0, 1.0) : 0.0;
}

double PitchTracker::correlationAt (int n, int lag) const noexcept
{
    double r = 0.0;
    for (int j = 0; j + lag < n; ++j)
        r += (double) decimated[(size_t) j] * decimated[(size_t) (j + lag)];
    r *= 2.0;
    const double m = energyPrefix[(size_t) (n - lag)] + energyPrefix[(size_t) n] - energyPrefix[(size_t) lag];
    return m > 1e-12 ? r / m : 0.0;
}

void PitchTracker::correlationsAt (int n, int first, double (&out)[4]) const noexcept
{
    const float* x = decimated.data();
    double r[4] {};
    const int common = std::max (0, n - first - 3); // j + first + 3 < n for every j below
    for (int j = 0; j < common; ++j)
    {
        const double a = x[j];
        r[0] += a * x[j + first];
        r[1] += a * x[j + first + 1];
        r[2] += a * x[j + first + 2];
        r[3] += a * x[j + first + 3];
    }
    for (int k = 0; k < 4; ++k)
    {
        const int lag = first + k;
        for (int j = common; j + lag < n; ++j)
            r[k] += (double) x[j] * x[j + lag];
        r[k] *= 2.0;
        const double m = energyPrefix[(size_t) (n - lag)] + energyPrefix[(size_t) n] - energyPrefix[(size_t) lag];
        out[k] = m > 1e-12 ? r[k] / m : 0.0;
    }
}

double PitchTracker::findPitch (int n, double rate) noexcept
{
    float mean = 0.0f;
    {
        double sum = 0.0;
        for (int i = 0; i < n; ++i)
            sum += decimated[(size_t) i];
        mean = (float) (sum / n);
    }
    double sumSquares = 0.0;
    energyPrefix[0] = 0.0;
    for (int i = 0; i < n; ++i)
    {
        decimated[(size_t) i] -= mean;
        const double x = decimated[(size_t) i];
        sumSquares += x * x;
        energyPrefix[(size_t) i + 1] = energyPrefix[(size_t) i] + x * x;
    }
    if (std::sqrt (sumSquares / n) < gateAmp)
        return 0.0;

    const int minLag = std::max (2, (int) std::floor (rate / 1600.0));
    const int maxLag = std::min (n / 2, (int) std::floor (rate / lowHz));
    if (minLag + 2 >= maxLag)
        return 0.0;

    nsdf[0] = 1.0f;
    int lag = 1;
    for (; lag + 3 <= maxLag; lag += 4)
    {
        double four[4];
        correlationsAt (n, lag, four);
        for (int k = 0; k < 4; ++k)
            nsdf[(size_t) (lag + k)] = (float) four[k];
    }
    for (; lag <= maxLag; ++lag)
        nsdf[(size_t) lag] = (float) correlationAt (n, lag);

    int firstZero = -1;
    for (int lag = 1; lag < maxLag && firstZero < 0; ++lag)
        if (nsdf[(size_t) lag] <= 0.0f)
            firstZero = lag;
    if (firstZero < 0)
        return 0.0;
    const int start = std::max (minLag, firstZero);

    auto isPeak = [&] (int lag) { return nsdf[(size_t) lag] > nsdf[(size_t) lag - 1] && nsdf[(size_t) lag] >= nsdf[(size_t) lag + 1]; };
    float best = 0.0f;
    bool anyPeak = false;
    for (int lag = start; lag < maxLag; ++lag)
        if (isPeak (lag))
        {
            best = anyPeak ? std::max (best, nsdf[(size_t) lag]) : nsdf[(size_t) lag];
            anyPeak = true;
        }
    if (! anyPeak || best <= 0.0f)
        return 0.0;

    int chosen = start;
    for (int lag = start; lag < maxLag; ++lag)
        if (isPeak (lag) && nsdf[(size_t) lag] >= 0.9f * best)
        {
            chosen = lag;
            break;
        }

    const double a = nsdf[(size_t) chosen - 1], b = nsdf[(size_t) chosen], c = nsdf[(size_t) chosen + 1];
    const double delta = peakOffset (a, b, c);
    const double clarity = std::min (1.0, b - 0.25 * (a - c) * delta);
    if (clarity < 0.85)
        return 0.0;
    double period = chosen + delta;

    // Refine over several periods: the error of one lag is shared by k periods.
    const int periods = (int) std::floor (n / (2.0 * period));
    if (periods >= 2)
    {
        const int k = std::min (periods, 8);
        const int p = (int) std::lround (k * period);
        const int u = std::max (2, (int) std::floor (0.25 * period));
        const int lo = p - u - 1;
        if (p + u < n - 1 && lo >= 1 && 2 * u + 3 <= maxRefineLags)
        {
            for (int i = 0; i < 2 * u + 3; ++i)
                refine[(size_t) i] = correlationAt (n, lo + i);
            int v = 1;
            for (int i = 2; i <= 2 * u + 1; ++i)
                if (refine[(size_t) i] > refine[(size_t) v])
                    v = i;
            if (refine[(size_t) v - 1] < refine[(size_t) v] && refine[(size_t) v] > 0.75 * clarity
                && refine[(size_t) v] >= refine[(size_t) v + 1])
                period = (lo + v + peakOffset (refine[(size_t) v - 1], refine[(size_t) v], refine[(size_t) v + 1])) / k;
        }
    }
    return rate / period;
}

void PitchTracker::publish (double pitchHz, uint32_t nowMs) noexcept
{
    bool newNote = false;
    if (pitchHz > 0.0)
    {
        if (recentHz.empty() || (uint32_t) (nowMs - lastPitchMs) >= 101)
        {
            recentHz.clear();
            newNote = true;
        }
        if (recentHz.size() == 5)
            recentHz.erase (recentHz.begin());
        recentHz.push_back ((float) pitchHz);
        lastPitchMs = nowMs;
    }
    else if (recentHz.empty() || (uint32_t) (nowMs - lastPitchMs) >= 701)
    {
        recentHz.clear();
        frequencyHz = 0.0f;
        return;
    }

    // Median (the upper middle value for an even count), by insertion into a small array.
    float sorted[5] {};
    const int count = (int) std::min<size_t> (recentHz.size(), 5);
    for (int i = 0; i < count; ++i)
    {
        int j = i;
        for (; j > 0 && sorted[j - 1] > recentHz[(size_t) i]; --j)
            sorted[j] = sorted[j - 1];
        sorted[j] = recentHz[(size_t) i];
    }
    frequencyHz = sorted[count / 2];

    double c = 0.0;
    if (frequencyHz > 0.0f)
    {
        const double x = 12.0 * std::log2 ((double) frequencyHz / referenceHz) + 69.0;
        c = (x - std::round (x)) * 100.0;
    }
    cents = newNote ? (float) c : (float) (cents + 0.3 * (c - cents));
}

void PitchTracker::classify (double level, uint32_t nowMs) noexcept
{
    toneClassifier.classify (level, frequencyHz, nowMs);
    mainsHz = toneClassifier.mainsHz;
}
} // namespace tonewell::tuner
