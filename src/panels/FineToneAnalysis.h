#pragma once

#include "chain/RealFft.h"
#include "chain/RollingSpectrumTapT.h"

#include <array>
#include <vector>

namespace tonewell
{
// The enlarged TONE picture's spectrum: up to four FFT sizes taken from the same snapshot
// (16384, 4096 and 1024 points by default), kept as smoothed and held power per bin, and
// read as band power over a 1/24-octave window around each drawn frequency. Low frequencies
// use the fine transform, higher ones coarser transforms whose bins average more, with a
// crossfade over the first third of an octave where the resolution changes. Prefix sums
// make every window an O(1) read whatever its width. Everything is allocated at
// construction (transform plans when the sizes change in `configure`). Message thread.
class FineToneAnalysis
{
public:
    using Tap = vardo::analysis::RollingSpectrumTapT<14>;
    static constexpr int maxBands = 4;
    static constexpr int maxSize = 1 << 14;
    static constexpr int maxPoints = 900;
    static constexpr float powerFloor = 1e-20f;

    FineToneAnalysis();
    ~FineToneAnalysis();

    // Sets up one band per FFT order (clamped to 8..14, equal orders merged, the largest
    // four kept, finest first) and restarts every spectrum at the power floor.
    void configure (std::vector<int> orders);
    // Analyses samples[0 .. 2^order): every band no longer than the snapshot takes its
    // newest samples. Bands longer than the snapshot keep their spectra.
    void update (int order);
    // An idle tick: held power falls `peakFall` dB at once, the average halves from the
    // 16th idle tick on.
    void tick();
    // One tick of the picture's timer: a fresh snapshot of the tap is taken and analysed
    // when its order is `wantedOrder`, else the tick decays. True when it analysed.
    bool pull (Tap& tap, int wantedOrder);

    // The drawn columns of a plot `width` pixels wide at `rate`: points P = clamp(width,
    // 256, 900) and columns 0..P from 20 Hz to 20 kHz, each the band power around its
    // frequency in dB with 4.5 dB per octave of tilt about 1 kHz (-200 where nothing is
    // known, and above half the rate). The geometry is cached until the bands, their
    // started state, the width or the rate change. Returns P.
    int readColumns (double width, double rate, float* levelDb, float* heldDb);
    // One column's frequency (as drawn) for the same plot.
    static double columnHz (int column, int points, double width) noexcept;

    struct Band
    {
        int size = 0;
        int bins = 0;
        int windowStart = 0;
        int spectrumStart = 0;
        double powerScale = 0.0;
        double noiseBandwidth = 0.0;
        bool started = false;
    };

    // The lowest frequency at which band `k` places `minBins` bins across one window.
    double needHz (int k, double rate) const noexcept;
    const Band& band (int k) const noexcept { return bands[static_cast<size_t> (k)]; }
    int getBandCount() const noexcept { return bandCount; }
    float averagePower (int bandIndex, int bin) const noexcept;
    float heldPower (int bandIndex, int bin) const noexcept;

    float peakFall = 0.8f;
    float smoothing = 0.25f;
    double windowOctaves = 1.0 / 24.0;
    double transitionOctaves = 1.0 / 3.0;
    double minBins = 2.0;
    std::vector<float> samples; // 16384: the latest snapshot, oldest first
    int idleTicks = 0;
    bool pending = false;
    int generation = 0;

private:
    struct Window
    {
        double lo = 0.0, hi = 0.0, width = 0.0, weight = 1.0;
        int band = -1;
    };
    struct ColumnGeometry
    {
        Window first, second;
        double firstWeight = 1.0;
        double tilt = 1.0;
        bool usesSecond = false;
        bool hasData = false;
    };
    struct CacheKey
    {
        int points = -1;
        int bandCount = 0;
        int startedMask = 0;
        int generation = 0;
        double width = 0.0;
        double rate = 0.0;
        double windowOctaves = 0.0, transitionOctaves = 0.0, minBins = 0.0;
        bool operator== (const CacheKey& o) const noexcept;
    };

    void updateDecayFactor() noexcept;
    void rebuildSums (int bandIndex) noexcept;
    Window windowIn (int bandIndex, double hz, double rate, double rho) const noexcept;
    double windowPower (const Window& w, const std::vector<double>& sums, int bandIndex) const noexcept;
    void buildGeometry (const CacheKey& key);

    std::array<Band, maxBands> bands {};
    int bandCount = 0;
    std::array<dsp::RealFft, maxBands> transforms;
    std::vector<float> frame, transformed;
    std::vector<double> power;
    std::vector<float> windows;
    std::vector<float> avgPower, heldPowerStore;
    std::vector<double> avgSum, heldSum; // per band bins + 1 entries: S[0] = 0, S[j + 1] = S[j] + p_j
    float decayFactor = 1.0f;

    CacheKey cacheKey;
    std::vector<ColumnGeometry> geometry;
};
} // namespace tonewell
