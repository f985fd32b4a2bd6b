#pragma once

#include "TunerSignals.h"

#include "tuner/PitchTracker.h"
#include "tuner/TunerRing.h"

#include <cmath>
#include <memory>

namespace tonewell::test
{
// A needle tracker fed from a ring, ticked every 30 ms of audio the way the tuner tick
// runs it (measure, publish, classify) with the audio time as its clock.
struct NeedleRun
{
    std::unique_ptr<TunerRing> ring = std::make_unique<TunerRing>();
    std::unique_ptr<tuner::PitchTracker> tracker = std::make_unique<tuner::PitchTracker>();
    double rate;

    explicit NeedleRun (double r, double lowHz = 40.0, double floorDb = -60.0) : rate (r)
    {
        tracker->setup (rate);
        tracker->settings (lowHz, floorDb, 440.0);
    }

    template <typename Check>
    void play (const std::vector<float>& signal, Check&& check)
    {
        playInto (*ring, signal, rate, [&] (size_t at) {
            const auto nowMs = (uint32_t) std::lround (1000.0 * (double) at / rate);
            const auto m = tracker->measure (*ring);
            tracker->publish (m.pitchHz, nowMs);
            tracker->classify (m.level, nowMs);
            check ((double) at / rate, m);
        });
    }
};
} // namespace tonewell::test
