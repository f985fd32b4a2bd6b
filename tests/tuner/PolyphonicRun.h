#pragma once

#include "TunerSignals.h"

#include "tuner/Analyzer.h"
#include "tuner/TunerRing.h"

#include <cmath>
#include <memory>
#include <vector>

namespace tonewell::test
{
// The pitch a stretch-aware tuner reports for a synthetic stiff string (see
// SignalBuilder::pluck): the power-weighted mean of f_k / k over the partials the
// analysis uses, t seconds after the pluck (the window's centre).
inline double stretchedCents (const PluckedString& s, double targetHz, double ceilingHz, double t)
{
    double w = 0.0, y = 0.0;
    for (int k = 1; k <= s.partials; ++k)
    {
        const double hz = k * s.fundamentalHz * std::sqrt ((1.0 + s.inharmonicity * k * k) / (1.0 + s.inharmonicity));
        if (hz > ceilingHz)
            break;
        const double a = k * std::pow (k, -0.8) * (k == 1 ? 1.0 : 0.85)
                         * std::exp (-s.decayPerSecond * (1.0 + 0.15 * (k - 1)) * t);
        w += a * a;
        y += a * a * std::log (hz / k);
    }
    return 1200.0 * std::log2 (std::exp (y / w) / targetHz);
}

// An analyser fed from a ring, pulled every 30 ms of audio; collects every reading it
// publishes and the largest work one pull spent.
struct PolyphonicRun
{
    std::unique_ptr<TunerRing> ring = std::make_unique<TunerRing>();
    std::unique_ptr<tuner::Analyzer> analyzer = std::make_unique<tuner::Analyzer>();
    double rate;
    std::vector<tuner::Reading> readings;
    double largestPullWork = 0.0;

    explicit PolyphonicRun (double r, int tuningRow = 0) : rate (r)
    {
        analyzer->applyTuning (tuner::tuningRow (tuningRow), 440.0);
        analyzer->prepare (rate);
    }

    void play (const std::vector<float>& signal)
    {
        playInto (*ring, signal, rate, [&] (size_t) {
            const double before = analyzer->workCounter;
            const double previousEnd = analyzer->reading.endTimeSec;
            analyzer->pull (*ring);
            largestPullWork = std::max (largestPullWork, analyzer->workCounter - before);
            if (analyzer->reading.endTimeSec != previousEnd)
                readings.push_back (analyzer->reading);
        });
    }

    // Seconds between the pluck and the centre of a reading's window.
    static double windowCentre (const tuner::Reading& r, double pluckSec)
    {
        return r.endTimeSec - r.windowMs / 2000.0 - pluckSec;
    }
};
} // namespace tonewell::test
