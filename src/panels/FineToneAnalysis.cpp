/*
 * Turns snapshots of audio into tilted dB columns for a spectrum plot, using several FFT sizes at
 * once. pull either analyses a fresh snapshot through update or lets the spectra decay through
 * tick. Both change the per-bin powers and then rebuild the running sums, which are what
 * readColumns reads, so a change to the powers must be followed by rebuildSums. Which bins belong
 * to which column is worked out separately in buildGeometry and kept until its cache key changes.
 * The bands share flat arrays, each at the offsets that configure gives it.
 */
#include "panels/FineToneAnalysis.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace tonewell
{
namespace
{
// Room for the worst case configure allows, the four largest distinct sizes: n window values, and
// n / 2 + 1 bins, for each band.
constexpr int windowStore = (1 << 14) + (1 << 13) + (1 << 12) + (1 << 11);
constexpr int spectrumStore = (1 << 13) + (1 << 12) + (1 << 11) + (1 << 10) + 4;
constexpr double maxPower = 1e12;
constexpr double pi = 3.14159265358979323846;

double tiny (double v) noexcept
{
    // Decaying values end at exact zero here instead of sinking into slow denormal floats.
    return std::abs (v) < 1e-30 ? 0.0 : v;
}
} // namespace

bool FineToneAnalysis::CacheKey::operator== (const CacheKey& o) const noexcept
{
    return points == o.points && bandCount == o.bandCount && startedMask == o.startedMask && generation == o.generation && width == o.width
           && rate == o.rate && windowOctaves == o.windowOctaves && transitionOctaves == o.transitionOctaves && minBins == o.minBins;
}

FineToneAnalysis::FineToneAnalysis()
    : samples (maxSize, 0.0f), frame (maxSize, 0.0f), transformed (maxSize, 0.0f), power (maxSize / 2 + 1, 0.0), windows (windowStore, 0.0f),
      avgPower (spectrumStore, powerFloor), heldPowerStore (spectrumStore, powerFloor), avgSum (spectrumStore + maxBands, 0.0),
      heldSum (spectrumStore + maxBands, 0.0), geometry (maxPoints + 1)
{
    configure ({ 14, 12, 10 });
}

FineToneAnalysis::~FineToneAnalysis() = default;

void FineToneAnalysis::configure (std::vector<int> orders)
{
    for (auto& o : orders)
        o = std::clamp (o, 8, 14);
    // unique merges neighbours only, so equal orders must first be sorted together. For example
    // {20, 14, 12, 3} clamps to 14, 14, 12, 8 and leaves {14, 12, 8}.
    std::sort (orders.begin(), orders.end(), std::greater<int>());
    orders.erase (std::unique (orders.begin(), orders.end()), orders.end());
    if (orders.size() > static_cast<size_t> (maxBands))
        orders.resize (static_cast<size_t> (maxBands));

    bandCount = static_cast<int> (orders.size());
    int windowAt = 0, spectrumAt = 0;
    for (int k = 0; k < bandCount; ++k)
    {
        auto& b = bands[static_cast<size_t> (k)];
        const int n = 1 << orders[static_cast<size_t> (k)];
        if (transforms[static_cast<size_t> (k)].size() != n)
            transforms[static_cast<size_t> (k)].setup (n);
        b.size = n;
        b.bins = n / 2 + 1;
        b.windowStart = windowAt;
        b.spectrumStart = spectrumAt;
        double sum = 0.0, sumSquares = 0.0;
        for (int i = 0; i < n; ++i)
        {
            const auto w = static_cast<float> (0.5 - 0.5 * std::cos (2.0 * pi * i / (n - 1)));
            windows[static_cast<size_t> (windowAt + i)] = w;
            sum += w;
            sumSquares += static_cast<double> (w) * w;
        }
        // With an unnormalised transform, this scale makes the bins of a sine of amplitude 1 add
        // up to about 1, or 0 dB, whatever the FFT size. Without that common level the crossfade
        // between bands would show a step.
        b.powerScale = 4.0 / (n * sumSquares);
        // Equivalent noise bandwidth in bins, about 1.5 for this Hann window.
        b.noiseBandwidth = n * sumSquares / (sum * sum);
        b.started = false;
        windowAt += n;
        spectrumAt += b.bins;
    }
    for (int k = bandCount; k < maxBands; ++k)
        bands[static_cast<size_t> (k)] = {};

    ++generation;
    pending = false;
    idleTicks = 0;
    std::fill (avgPower.begin(), avgPower.end(), powerFloor);
    std::fill (heldPowerStore.begin(), heldPowerStore.end(), powerFloor);
    std::fill (avgSum.begin(), avgSum.end(), 0.0);
    std::fill (heldSum.begin(), heldSum.end(), 0.0);
    // readColumns asks for at least 256 points, so this key can match no request and forces new
    // geometry.
    cacheKey.points = -1;
}

void FineToneAnalysis::updateDecayFactor() noexcept
{
    // A fall of 0.8 dB gives a factor of about 0.832 per tick. A fall that is not finite gives 1,
    // which holds the peaks.
    decayFactor = std::isfinite (peakFall) ? static_cast<float> (std::pow (10.0, -peakFall / 10.0)) : 1.0f;
}

void FineToneAnalysis::update (int order)
{
    updateDecayFactor();
    pending = false;
    idleTicks = 0;
    const int m = 1 << std::clamp (order, 0, 14);
    for (int k = 0; k < bandCount; ++k)
    {
        auto& b = bands[static_cast<size_t> (k)];
        if (b.size > m)
            continue;
        // Snapshots are oldest first, so the newest samples end at m. With order 12, the 4096 band
        // starts at 0, the 1024 band at 3072, and the 16384 band is skipped.
        const float* newest = samples.data() + (m - b.size);
        const float* w = windows.data() + b.windowStart;
        for (int i = 0; i < b.size; ++i)
        {
            const float x = newest[i];
            // One NaN let through here would stay in the smoothed average on every later update.
            frame[static_cast<size_t> (i)] = std::isfinite (x) ? x * w[i] : 0.0f;
        }
        transforms[static_cast<size_t> (k)].forward (frame.data(), transformed.data());
        const int half = b.size / 2;
        for (int i = 0; i <= half; ++i)
        {
            const double re = transformed[static_cast<size_t> (i)];
            // Real parts fill 0 to half and imaginary parts follow from half + 1. The first and
            // last bins have no imaginary part: for i = 0 this index would hit the last real part,
            // and for i = half it would pass the frame.
            const double im = i == 0 || i == half ? 0.0 : transformed[static_cast<size_t> (half + i)];
            power[static_cast<size_t> (i)] = re * re + im * im;
        }
        float* avg = avgPower.data() + b.spectrumStart;
        float* held = heldPowerStore.data() + b.spectrumStart;
        for (int i = 0; i < b.bins; ++i)
        {
            const double p = std::clamp (power[static_cast<size_t> (i)] * b.powerScale, 0.0, maxPower);
            if (! b.started)
            {
                // The first spectrum is taken whole, so the curve does not climb slowly from the
                // floor.
                avg[i] = static_cast<float> (tiny (p));
                held[i] = std::max (avg[i], powerFloor);
                continue;
            }
            const auto a = static_cast<float> (tiny (avg[i] + (p - avg[i]) * smoothing));
            avg[i] = a;
            // The peak follows the smoothed average, not the raw power: with a held value of 1 and
            // an average of 0.5 it falls to 0.832.
            held[i] = static_cast<float> (std::clamp (std::max (static_cast<double> (std::max (a, powerFloor)), static_cast<double> (held[i]) * decayFactor),
                                                      static_cast<double> (powerFloor), maxPower));
        }
        rebuildSums (k);
        // Set after the bin loop, which reads the flag. It also alters startedMask, so the next
        // readColumns rebuilds the geometry.
        b.started = true;
    }
}

void FineToneAnalysis::tick()
{
    updateDecayFactor();
    const int t = idleTicks;
    bool both = true;
    if (t <= 15)
    {
        // The first 15 idle ticks see t = 0 to 14 and lower only the peaks. The 16th sees t = 15
        // and starts halving the average, about 3 dB a tick; the counter then rests at 16.
        idleTicks = t + 1;
        both = t == 15;
    }
    for (int k = 0; k < bandCount; ++k)
    {
        const auto& b = bands[static_cast<size_t> (k)];
        float* avg = avgPower.data() + b.spectrumStart;
        float* held = heldPowerStore.data() + b.spectrumStart;
        for (int i = 0; i < b.bins; ++i)
        {
            held[i] = static_cast<float> (std::clamp (static_cast<double> (held[i]) * decayFactor, static_cast<double> (powerFloor), maxPower));
            if (both)
                avg[i] = static_cast<float> (tiny (avg[i] * 0.5));
        }
        rebuildSums (k);
    }
}

bool FineToneAnalysis::pull (Tap& tap, int wantedOrder)
{
    Tap::SnapshotInfo info {};
    if (tap.takeSnapshot (samples.data(), maxSize, info) && info.order == wantedOrder)
    {
        update (wantedOrder);
        return true;
    }
    tick();
    return false;
}

void FineToneAnalysis::rebuildSums (int k) noexcept
{
    const auto& b = bands[static_cast<size_t> (k)];
    const float* avg = avgPower.data() + b.spectrumStart;
    const float* held = heldPowerStore.data() + b.spectrumStart;
    // Each band has one more sum than it has bins, so band k starts k entries further on: with the
    // default sizes band 1 has its bins at 8193 and its sums at 8194.
    double* a = avgSum.data() + b.spectrumStart + k;
    double* h = heldSum.data() + b.spectrumStart + k;
    a[0] = h[0] = 0.0;
    for (int i = 0; i < b.bins; ++i)
    {
        a[i + 1] = a[i] + (avg[i] > 0.0f ? avg[i] : 0.0);
        // Peaks resting on the floor count as nothing, so a wide window does not add up many floor
        // values.
        h[i + 1] = h[i] + (held[i] > powerFloor ? held[i] : 0.0);
    }
}

float FineToneAnalysis::averagePower (int k, int bin) const noexcept
{
    return avgPower[static_cast<size_t> (bands[static_cast<size_t> (k)].spectrumStart + bin)];
}

float FineToneAnalysis::heldPower (int k, int bin) const noexcept
{
    return heldPowerStore[static_cast<size_t> (bands[static_cast<size_t> (k)].spectrumStart + bin)];
}

double FineToneAnalysis::needHz (int k, double rate) const noexcept
{
    const double rho = std::pow (2.0, std::max (windowOctaves, 0.0001) / 2.0);
    const double m = std::max (minBins, 0.001);
    // At 48 kHz with the default settings this gives about 203, 811 and 3246 Hz for 16384, 4096
    // and 1024 points. The lower limits above keep rho over 1 and the divisor above zero.
    return m * (rate / bands[static_cast<size_t> (k)].size) / (rho - 1.0 / rho);
}

double FineToneAnalysis::columnHz (int i, int points, double width) noexcept
{
    const double x = static_cast<double> (i) / points * width;
    if (x < 0.0)
        return 20.0;
    // Equal steps in x are equal ratios in frequency: halfway across is about 632 Hz.
    return std::pow (10.0, 3.0 * std::min (x / std::max (width, 1.0), 1.0) + std::log10 (20.0));
}

FineToneAnalysis::Window FineToneAnalysis::windowIn (int k, double hz, double rate, double rho) const noexcept
{
    const auto& b = bands[static_cast<size_t> (k)];
    const double binHz = rate / b.size;
    const double top = b.bins - 0.5;
    Window w;
    w.band = k;
    // In the running sums bin j spans j to j + 1, so its centre frequency sits at j + 0.5. At 48
    // kHz and 4096 points, 1000 Hz gives about 84.61 to 87.07. The clamp also keeps windowPower's
    // read of s[i + 1] inside the band's sums.
    w.lo = std::clamp (hz / rho / binHz + 0.5, 0.5, top);
    w.hi = std::clamp (hz * rho / binHz + 0.5, 0.5, top);
    w.width = w.hi - w.lo;
    const double nearest = std::round (hz / binHz);
    w.weight = nearest > 0.0 && nearest < b.bins - 1 ? 1.0 : 0.5;
    return w;
}

double FineToneAnalysis::windowPower (const Window& w, const std::vector<double>& sums, int k) const noexcept
{
    if (w.band < 0 || ! (w.width > 0.0))
        return 0.0;
    const double* s = sums.data() + bands[static_cast<size_t> (k)].spectrumStart + k;
    auto at = [s] (double t) {
        const auto i = static_cast<int> (std::floor (t));
        return s[i] + (s[i + 1] - s[i]) * (t - i);
    };
    double p = at (w.hi) - at (w.lo);
    // A window narrower than a bin would catch only a slice of it. Dividing by the width restores
    // the full bin: 0.01 over a width of 0.25 reads as 0.04. The first and last bins count half.
    if (w.width < 1.0)
        p = p / w.width * w.weight;
    return std::max (p, 0.0);
}

void FineToneAnalysis::buildGeometry (const CacheKey& key)
{
    const double rho = std::pow (2.0, std::max (windowOctaves, 0.0001) / 2.0);
    const double rate = key.rate;
    // Only started bands count once any band has started.
    std::array<int, maxBands> usable {};
    int usableCount = 0;
    for (int k = 0; k < bandCount; ++k)
        if (key.startedMask == 0 || bands[static_cast<size_t> (k)].started)
            usable[static_cast<size_t> (usableCount++)] = k;

    for (int i = 0; i <= key.points; ++i)
    {
        auto& g = geometry[static_cast<size_t> (i)];
        g = {};
        const double f = columnHz (i, key.points, key.width);
        // This is 4.5 dB per octave as a power factor: 1 at 1 kHz, about 2.82 at 2 kHz.
        g.tilt = f > 0.0 && rate > 0.0 ? std::pow (10.0, 4.5 * std::log2 (f / 1000.0) / 10.0) : 1.0;
        if (! std::isfinite (f) || f <= 0.0 || usableCount == 0 || rate <= 0.0 || f > rate / 2.0)
            continue;
        // The coarsest band that places enough bins across the window; the finest below all.
        int chosen = 0;
        // Bands run from fine to coarse and needHz rises with them, so the last match is the
        // coarsest that fits. At 48 kHz, 1000 Hz picks the 4096 band.
        for (int u = 1; u < usableCount; ++u)
            if (f >= needHz (usable[static_cast<size_t> (u)], rate))
                chosen = u;
        const int k = usable[static_cast<size_t> (chosen)];
        g.first = windowIn (k, f, rate, rho);
        g.hasData = true;
        if (k > 0 && bands[static_cast<size_t> (k - 1)].started && transitionOctaves > 0.0)
        {
            double t = transitionOctaves;
            // The fade must end before the next coarser band takes over.
            if (k + 1 < bandCount)
                t = std::min (t, std::log2 (needHz (k + 1, rate) / needHz (k, rate)));
            // The weight starts at 0 where band k takes over, so the curve continues from the
            // finer band without a jump. At 1000 Hz, d is about 0.30 octaves and the weight about
            // 0.90.
            const double d = std::log2 (f / needHz (k, rate));
            if (t > 0.0 && d / t < 1.0)
            {
                g.usesSecond = true;
                g.second = windowIn (k - 1, f, rate, rho);
                g.firstWeight = d / t;
            }
        }
    }
}

int FineToneAnalysis::readColumns (double width, double rate, float* levelDb, float* heldDb)
{
    CacheKey key;
    // Both output arrays need one entry more than the points returned, so up to 901 floats. A plot
    // 2000 pixels wide still gets 900 points.
    key.points = std::clamp (static_cast<int> (width), 256, maxPoints);
    key.bandCount = bandCount;
    for (int k = 0; k < bandCount; ++k)
        if (bands[static_cast<size_t> (k)].started)
            key.startedMask |= 1 << k;
    key.generation = generation;
    key.width = width;
    key.rate = rate;
    // The tuning fields are public and can change between calls, so they belong to the key.
    key.windowOctaves = windowOctaves;
    key.transitionOctaves = transitionOctaves;
    key.minBins = minBins;
    if (! (key == cacheKey))
    {
        buildGeometry (key);
        cacheKey = key;
    }

    auto toDb = [] (double p, double tilt) {
        const double v = p * tilt;
        return v > 1e-20 ? static_cast<float> (10.0 * std::log10 (v)) : -200.0f;
    };
    for (int i = 0; i <= key.points; ++i)
    {
        const auto& g = geometry[static_cast<size_t> (i)];
        if (! g.hasData)
        {
            levelDb[i] = heldDb[i] = -200.0f;
            continue;
        }
        double avg = windowPower (g.first, avgSum, g.first.band);
        double held = windowPower (g.first, heldSum, g.first.band);
        if (g.usesSecond)
        {
            // Bands are mixed as power, before the tilt and the logarithm.
            const double w = g.firstWeight;
            avg = avg * w + windowPower (g.second, avgSum, g.second.band) * (1.0 - w);
            held = held * w + windowPower (g.second, heldSum, g.second.band) * (1.0 - w);
        }
        levelDb[i] = toDb (avg, g.tilt);
        heldDb[i] = toDb (held, g.tilt);
    }
    return key.points;
}
} // namespace tonewell
