#pragma once

#include "chain/DynamicsSettings.h"
#include "chain/GainComputer.h"

namespace tonewell::test
{
using dsp::DynamicsSettings;
using dsp::GainComputer;

// As the audio path had it before its logarithms and powers went over whole runs of
// samples; kept unchanged as the reference the faster code must still sound like.
// Level detector and gain smoother of the dynamics core: follows a sidechain sample by
// sample and returns the smoothed gain change in dB.
class ReferenceLevelDetector
{
public:
    // One-pole decay exp(-1 / (ms * 0.001 * rate)) as a float: 0 for an invalid time or a
    // result below 1e-15, the largest float below 1 for a result of 1 or more.
    static float timeCoefficient (double ms, double rate) noexcept;

    void setSampleRate (double rate) noexcept { sampleRate = rate; }

    // Accepts the detector and gain-computer part of the settings.
    void setParameters (const DynamicsSettings& settings) noexcept;

    // Runs one sidechain sample; returns the smoothed gain in dB.
    float process (float sidechain) noexcept;

    void reset() noexcept;

    // Flushes a non-finite or tiny level and smoothed gain (after each stretch).
    void flush() noexcept;

    float smoothedGainDb() const noexcept { return smoothed; }
    float levelState() const noexcept { return level; }
    const GainComputer& computer() const noexcept { return gain; }
    int mode() const noexcept { return detectorMode; }

private:
    double sampleRate = 48000.0;
    double rmsWindowMs = 10.0;
    float rmsCoefficient = 0.0f;
    float level = 0.0f;
    int detectorMode = 1;
    GainComputer gain;
    double attackMs = 10.0;
    double releaseMs = 100.0;
    float attackCoefficient = 0.0f;
    float releaseCoefficient = 0.0f;
    float smoothed = 0.0f;
};
} // namespace tonewell::test
