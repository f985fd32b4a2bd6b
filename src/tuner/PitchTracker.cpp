/*
 * Turns the newest samples of the tuner ring into a pitch, a level and a needle position. A tick
 * runs `measure`, then `publish` with its pitch, then `classify` with its level; `classify` reads
 * the `frequencyHz` that `publish` has just set, so that order matters. `setup` must come first,
 * since it sizes the vectors the noexcept methods index without growing them. `measure` filters,
 * decimates and calls `findPitch`, which leaves its centred samples and energy sums in members
 * that `normalised` reads.
 */
#include "PitchTracker.h"

#include "LagSums.h"
#include "TunerRing.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace tonewell::tuner
{
namespace
{
constexpr int maxDecimated = 3072;
// Lag 0 plus lags up to half of the 3072 samples: 1536 + 1.
constexpr int maxLags = 1537;
// Holds 2u + 3 lags for u up to 384, a quarter of the longest lag 1536.
constexpr int maxRefineLags = 771;

// Magnitude of a section's slower pole (roots of z^2 + a1 z + a2).
double slowerPole (const BiquadSection& c) noexcept
{
    const double d = c.a1 * c.a1 - 4.0 * c.a2;
    // A negative discriminant means a complex pair, whose product is a2, so each has magnitude
    // sqrt (a2).
    if (d < 0.0)
        return std::sqrt (std::max (0.0, c.a2));
    const double root = std::sqrt (d);
    return std::max (std::abs (-c.a1 + root), std::abs (-c.a1 - root)) * 0.5;
}

// Samples after which whatever the filter held has decayed by e^-160 (below 1e-69): far
// under the smallest float, so an output kept from then on is the same float whether the
// filter started there from zero memories or at the start of the snapshot. An unstable or
// barely stable filter never forgets: the whole ring.
int samplesToForget (const BiquadSection (&sections)[2]) noexcept
{
    const double pole = std::max (slowerPole (sections[0]), slowerPole (sections[1]));
    // Written as a negation so that a NaN pole also takes the whole ring.
    if (! (pole < 0.9999))
        return TunerRing::size;
    // Solves pole^n = e^-160: a pole of 0.9 gives 160 / 0.10536, so 1519 samples. The 1e-300 floor
    // keeps the logarithm finite for a pole of 0.
    const double n = 160.0 / -std::log (std::max (pole, 1e-300));
    return (int) std::min<double> (TunerRing::size, std::ceil (n));
}
} // namespace

PitchTracker::PitchTracker() = default;

void PitchTracker::setup (double rate)
{
    inputRate = std::max (rate, 8000.0);
    // 48000 Hz gives 4 and 12000 Hz after decimation; 44100 Hz also rounds to 4 and gives 11025
    // Hz, so the search must use the real quotient and not 12000.
    decimation = std::max (1, (int) std::lround (inputRate / 12000.0));
    lowpass[0] = BiquadSection::lowpass (1500.0, 0.5411961, inputRate);
    lowpass[1] = BiquadSection::lowpass (1500.0, 1.30656296, inputRate);
    settleSamples = samplesToForget (lowpass);

    decimated.assign (maxDecimated, 0.0f);
    centred.assign (maxDecimated, 0.0);
    lagSum.assign (maxLags, 0.0);
    nsdf.assign (maxLags, 0.0f);
    energyPrefix.assign (maxDecimated + 1, 0.0);
    refine.assign (maxRefineLags, 0.0);
    snapshot.assign (TunerRing::size, 0.0f);
    recentHz.clear();
    // `publish` keeps at most five pitches, so its push_back stays within this capacity and never
    // allocates.
    recentHz.reserve (5);
    // The rate as given, not the clamped one: a rate of 0 or less keeps `measure` returning "no
    // data".
    preparedRate = rate;

    frequencyHz = 0.0f;
    cents = 0.0f;
    toneClassifier.reset();
    mainsHz = 0;
    remembered = false;
}

void PitchTracker::settings (double productLowHz, double floorDb, double reference) noexcept
{
    // The floor goes from decibels to amplitude: -60 dB gives 0.001.
    const double low = std::clamp (productLowHz, 20.0, 400.0), gate = std::pow (10.0, floorDb / 20.0);
    // Only these two values affect a measurement. The reference pitch is used later, in `publish`,
    // so changing it leaves the remembered result valid.
    if (low != lowHz || gate != gateAmp)
        remembered = false;
    lowHz = low;
    gateAmp = gate;
    referenceHz = (float) (reference >= 1.0 ? reference : 440.0);
}

PitchTracker::Measurement PitchTracker::measure (const TunerRing& ring) noexcept
{
    Measurement result;
    if (preparedRate <= 0.0 || ring.sequenceCount() == 0)
        return result;

    // The ring as it was last measured (no block written since, none during that copy):
    // the same samples give the same measurement.
    const int32_t sequence = ring.sequenceCount();
    if (remembered && &ring == rememberedRing && sequence == rememberedSequence)
        return rememberedMeasurement;

    const int total = TunerRing::size;
    const int levelCount = std::min (std::max (1, (int) std::lround (preparedRate * 0.1)), total);
    // Past a decimation of 128 the pitch search is left out, but the level is still measured.
    const bool decimate = decimation <= 128;

    // Only the newest 3072 decimated samples are kept; the filter starts from zero memories
    // early enough before the first of them to have forgotten that start (`settleSamples`).
    const int kept = total / decimation;
    const int skip = std::max (0, kept - maxDecimated);
    // Outputs fall on the last sample of each group, so output number `skip` is at (skip + 1) *
    // decimation - 1: with decimation 4 and skip 10, index 43.
    const int firstKept = (skip + 1) * decimation - 1;
    const int filterFrom = std::max (0, firstKept - settleSamples);
    // The copy starts at the earlier of the two points the loops below read from, the filter's
    // start or the level window's.
    ring.snapshot (snapshot.data(), decimate ? std::min (filterFrom, total - levelCount) : total - levelCount);

    int n = 0;
    if (decimate)
    {
        BiquadState state[2];
        // The countdown ties outputs to snapshot positions wherever filtering starts: from index 6
        // with decimation 4 it begins at 2 and the first output is index 7.
        for (int i = filterFrom, countdown = decimation - filterFrom % decimation; i < total; ++i)
        {
            // The sections are recursive, so every input sample must pass through them even though
            // few outputs are kept.
            const double y = state[1].process (lowpass[1], state[0].process (lowpass[0], snapshot[(size_t) i]));
            if (--countdown != 0)
                continue;
            countdown = decimation;
            if (i >= firstKept)
                decimated[(size_t) n++] = (float) y;
        }
    }

    if (n > 0)
        result.pitchHz = findPitch (n, inputRate / decimation);

    double sum = 0.0, sumSquares = 0.0;
    for (int i = total - levelCount; i < total; ++i)
    {
        const double x = snapshot[(size_t) i];
        sum += x;
        sumSquares += x * x;
    }
    const double mean = sum / levelCount;
    // RMS about the mean, so a constant offset does not count as level. Rounding can push the
    // difference just below 0, hence the max before the root.
    result.level = std::sqrt (std::max (0.0, sumSquares / levelCount - mean * mean));

    // An odd count is a block being written; a changed one, a block written during the copy.
    std::atomic_thread_fence (std::memory_order_acquire);
    // The fence keeps the copy's reads ahead of this second look at the count. The result is
    // returned either way, but only one from an undisturbed copy may be reused next tick.
    remembered = (sequence & 1) == 0 && ring.sequenceCount() == sequence;
    rememberedRing = &ring;
    rememberedSequence = sequence;
    rememberedMeasurement = result;
    return result;
}

double PitchTracker::peakOffset (double a, double b, double c) noexcept
{
    // Vertex of the parabola through three equally spaced points, as an offset from the middle
    // one: 0.80, 0.95, 0.90 gives -0.05 / -0.2 = 0.25, towards c. Three points in a line have no
    // vertex and give 0.
    const double den = a - 2.0 * b + c;
    return std::abs (den) > 1e-12 ? std::clamp ((a - c) * 0.5 / den, -1.0, 1.0) : 0.0;
}

double PitchTracker::normalised (int n, int lag, double sum) const noexcept
{
    const double r = sum * 2.0;
    // Energy of the first n - lag samples plus that of the last n - lag, the two stretches the lag
    // multiplies together. Dividing twice the sum by it keeps the value within -1..1, apart from
    // rounding. `findPitch` must have filled `energyPrefix` for this n.
    const double m = energyPrefix[(size_t) (n - lag)] + energyPrefix[(size_t) n] - energyPrefix[(size_t) lag];
    return m > 1e-12 ? r / m : 0.0;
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
        centred[(size_t) i] = x;
        sumSquares += x * x;
        energyPrefix[(size_t) i + 1] = energyPrefix[(size_t) i] + x * x;
    }
    // The gate looks at the filtered, centred signal, not at the level `measure` reports.
    if (std::sqrt (sumSquares / n) < gateAmp)
        return 0.0;

    const int minLag = std::max (2, (int) std::floor (rate / 1600.0));
    // At 12000 Hz and a 40 Hz lowest pitch the lags run from 7 to 300. The n / 2 limit keeps them
    // inside `lagSum` and `nsdf`.
    const int maxLag = std::min (n / 2, (int) std::floor (rate / lowHz));
    if (minLag + 2 >= maxLag)
        return 0.0;

    nsdf[0] = 1.0f;
    lagSums (centred.data(), n, 1, maxLag, lagSum.data() + 1);
    for (int lag = 1; lag <= maxLag; ++lag)
        nsdf[(size_t) lag] = (float) normalised (n, lag, lagSum[(size_t) lag]);

    // Near lag 0 any signal resembles itself, so peaks count only from the first lag where the
    // curve reaches 0 or less.
    int firstZero = -1;
    for (int lag = 1; lag < maxLag && firstZero < 0; ++lag)
        if (nsdf[(size_t) lag] <= 0.0f)
            firstZero = lag;
    if (firstZero < 0)
        return 0.0;
    const int start = std::max (minLag, firstZero);

    // Strict on the left only, so a flat top counts once, at its first lag. Callers stop before
    // maxLag because lag + 1 is read.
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

    // Multiples of the period peak about as high as the period itself, so the earliest peak within
    // 90 % of the best wins: with 0.98 at lag 218 and 0.95 at lag 109, the limit is 0.882 and 109
    // is taken.
    int chosen = start;
    for (int lag = start; lag < maxLag; ++lag)
        if (isPeak (lag) && nsdf[(size_t) lag] >= 0.9f * best)
        {
            chosen = lag;
            break;
        }

    const double a = nsdf[(size_t) chosen - 1], b = nsdf[(size_t) chosen], c = nsdf[(size_t) chosen + 1];
    const double delta = peakOffset (a, b, c);
    // Height of the interpolated peak, capped at 1; below 0.85 the signal is not periodic enough
    // to name a pitch.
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
        // The candidates are p - u to p + u, with one extra lag at each end for the neighbour
        // tests. For n = 3072 and period 109, k is 8, p 872 and u 27, so 57 lags from 844 are
        // summed. A quarter period each way stays clear of the next multiple's peak.
        const int lo = p - u - 1;
        if (p + u < n - 1 && lo >= 1 && 2 * u + 3 <= maxRefineLags)
        {
            lagSums (centred.data(), n, lo, 2 * u + 3, refine.data());
            for (int i = 0; i < 2 * u + 3; ++i)
                refine[(size_t) i] = normalised (n, lo + i, refine[(size_t) i]);
            int v = 1;
            for (int i = 2; i <= 2 * u + 1; ++i)
                if (refine[(size_t) i] > refine[(size_t) v])
                    v = i;
            // Only a real local peak that is still clear replaces the first estimate; a maximum on
            // the window's edge leaves `period` alone.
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
        // A gap of 101 ms or more starts a new note, so old pitches cannot pull its median. The
        // unsigned difference survives the clock's wrap.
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
    // One stray octave is voted out: 110, 110.2 and 220 give 110.2.
    frequencyHz = sorted[count / 2];

    double c = 0.0;
    if (frequencyHz > 0.0f)
    {
        // Semitones on a scale where the reference is 69, so the distance to the nearest whole
        // number is the deviation: 445 Hz against 440 is 69.196, or about 19.6 cents.
        const double x = 12.0 * std::log2 ((double) frequencyHz / referenceHz) + 69.0;
        c = (x - std::round (x)) * 100.0;
    }
    // A new note jumps straight to its value; otherwise the needle moves 30 % of the way, from 10
    // towards 20 giving 13.
    cents = newNote ? (float) c : (float) (cents + 0.3 * (c - cents));
}

void PitchTracker::classify (double level, uint32_t nowMs) noexcept
{
    toneClassifier.classify (level, frequencyHz, nowMs);
    mainsHz = toneClassifier.mainsHz;
}
} // namespace tonewell::tuner
