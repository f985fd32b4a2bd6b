#pragma once

#include "chain/HumFilter.h"
#include "tuner/Analyzer.h"
#include "tuner/HumOscillators.h"
#include "tuner/PitchTracker.h"
#include "tuner/TunerRing.h"

namespace tonewell
{
// What the tuner strip and the hum learner read: the input samples the audio thread writes
// into `tunerRing`, and the analysis the timer tick drives from them on the message thread;
// the strip reads the readings after each tick.
class TunerFeed
{
public:
    virtual ~TunerFeed() = default;

    // The input samples the tuner reads, written by the audio thread.
    TunerRing tunerRing;

    const tuner::PitchTracker& getPitchTracker() const noexcept { return pitchTracker; }
    const tuner::HumOscillators& getStrobe() const noexcept { return strobe; }
    const tuner::Analyzer& getAnalyzer() const noexcept { return analyser; }
    virtual bool tunerShowsPolyView() const noexcept = 0;

    // The hum remover and the record through which the hum learner steers its estimator
    // (message thread; the timer tick answers the learner's commands).
    dsp::HumLearning humLearning;
    virtual const dsp::HumFilter& getHumFilter() const noexcept = 0;
    // The remover's quiet notch width in Hz, 0 before the first prepare.
    const float* humQuietWidth() const noexcept { return &humQuietWidthShown; }

protected:
    tuner::PitchTracker pitchTracker;
    tuner::HumOscillators strobe;
    tuner::Analyzer analyser;
    float humQuietWidthShown = 0.0f;
};
} // namespace tonewell
