#pragma once

#include "chain/DynamicsSettings.h"
#include "ReferenceLevelDetector.h"

#include <vector>

namespace tonewell::test
{
using dsp::DynamicsSettings;

// As the audio path had it before its logarithms and powers went over whole runs of
// samples; kept unchanged as the reference the faster code must still sound like.
// Generic feed-forward dynamics unit: level detector, static curve, gain smoothing,
// optional look-ahead delay and a ramped make-up gain. The compressor's engine A.
class ReferenceDynamicsCore
{
public:
    using Settings = DynamicsSettings;

    // Sizes the look-ahead lines (allocates) and applies the stored settings at once.
    void prepare (double sampleRate, int channels, int maxLookahead, int makeupRampLength);

    // Applies settings; make-up ramps unless the core is told to jump.
    void setParameters (const Settings& settings) noexcept;

    // Runs one channel: gain from the detector input, applied to the (delayed) audio in
    // place; the smoothed gain in dB of every sample goes to gainTrace (may be null).
    void process (const float* detector, float* audio, float* gainTrace, int n, int channel = 0) noexcept;

    // Clears detector, smoothed gain and look-ahead lines; make-up sits on its target.
    void reset() noexcept;

    double gainDb (double levelDb) const noexcept { return detector.computer().gainDb (levelDb); }
    float smoothedGainDb() const noexcept { return detector.smoothedGainDb(); }
    float detectorLevel() const noexcept { return detector.levelState(); }
    int detectorMode() const noexcept { return detector.mode(); }
    const GainComputer& computer() const noexcept { return detector.computer(); }
    const Settings& settings() const noexcept { return current; }
    int lookaheadSamples() const noexcept { return lookahead; }
    double makeupDb() const noexcept { return makeupCurrent; }
    double makeupTargetDb() const noexcept { return makeupTarget; }
    bool isPrepared() const noexcept { return prepared; }

private:
    struct LookaheadLine
    {
        std::vector<float> buffer;
        int capacity = 0;
        int delay = 0;
        int writePosition = 0;
    };

    float delayed (LookaheadLine& line, float x) noexcept;

    double sampleRate = 48000.0;
    Settings current;
    ReferenceLevelDetector detector;
    std::vector<LookaheadLine> lines;
    int lookahead = -1;
    int maxLookahead = 0;
    double makeupTarget = 0.0;
    double makeupCurrent = 0.0;
    double makeupStep = 0.0;
    int rampLength = 0;
    int rampRemaining = 0;
    double lastTarget = 0.0;
    bool prepared = false;
    bool instant = true;
};
} // namespace tonewell::test
