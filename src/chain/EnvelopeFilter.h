#pragma once

#include "chain/SvfSection.h"

#include <cstdint>

namespace tonewell::dsp
{
// The bass ENVELOPE block, an auto-wah: a resonant low-pass or band-pass whose cutoff
// follows the playing level (up or down between two corners), with an optional keep-lows
// path that preserves the bass under the filter. Switching low-pass <-> band-pass runs a
// step-free transition (all-pass fade, corner sweep, crossfade). One channel, in place.
class EnvelopeFilter
{
public:
    struct Settings
    {
        float sensitivityDb = 6.0f;
        float attackMs = 3.0f;
        float releaseMs = 120.0f;
        float minHz = 150.0f;
        float maxHz = 3000.0f;
        std::int32_t down = 0;     // 1: the sweep runs downward
        std::int32_t bandPass = 0; // 1: band-pass, 0: low-pass
        float resonance = 4.0f;
        float keepLows = 1.0f;     // 0 or 1
        float keepHz = 150.0f;
        float mix = 1.0f;
    };

    struct Transition
    {
        int lpPresence = 0;
        int bpTransition = 0;
    };

    EnvelopeFilter() noexcept;

    // The settings the parameters give: `filter` 0..1 sets sensitivity (24 x filter - 6 dB)
    // and mix (2 x filter, at most 1); range 0..2 picks (100, 1500), (150, 3000) or
    // (300, 6000) Hz; direction and mode round to Down / BP at 1. A non-finite `filter`
    // keeps the previous sensitivity and mix.
    static Settings settingsFor (const Settings& previous, float filter, float releaseMs, float range, float direction,
                                 float mode, float resonance, float keepLows, float keepHz) noexcept;

    // Applies settings (clamped; non-finite values ignored); the glides take it from here.
    void applySettings (const Settings& settings) noexcept;
    const Settings& settings() const noexcept { return current; }

    // Gate level from the sensitivity: 30 dB below it.
    void levelFromDb() noexcept;
    // Designs the keep-lows crossover and high-pass at the glided keep frequency.
    void designKeepLows() noexcept;

    // Rate 8000..768000 Hz, else false and not prepared. No allocation.
    bool prepare (double sampleRate, int maxBlock) noexcept;

    // Filters channel 0 in place (at most one channel); the detector follows `detector[0]`
    // when useDetector is set and it is given, else the channel. With no channels the state
    // advances from the detector alone. Returns the cutoff in Hz after the block, or
    // `skipped` when the call cannot run.
    double process (float* const* channels, int channelCount, int n, const float* const* detector, bool useDetector,
                    double skipped) noexcept;

    float currentFrequency() const noexcept { return frequency; }
    bool isPrepared() const noexcept { return prepared; }
    bool isIdle() const noexcept { return idle; }
    bool isEngaged() const noexcept { return current.mix > 0.0f; }
    double compensation() const noexcept { return comp; }
    Transition transition() const noexcept { return { lpPresence, bpTransition }; }

private:
    using Svf = SvfSection;

    struct Glided
    {
        double value = 0.0, target = 0.0;
        bool step (double coefficient) noexcept; // true when it moved
        void settle() noexcept { value = target; }
    };

    void settleAll() noexcept;
    void setRestPositions() noexcept;
    void designAll() noexcept;
    void designMain() noexcept;
    void updateResonance() noexcept;
    void clearHistories() noexcept;
    void flushHistories() noexcept;
    bool stepTransition() noexcept;
    void updateTransitionMix() noexcept;
    double restLogCutoff() const noexcept;
    double filterSample (double s) noexcept;

    float frequency = 0.0f; // current cutoff, Hz
    Settings current;

    double sampleRate = 48000.0;
    int maxBlock = 0;
    bool prepared = false;
    bool designed = false;
    bool idle = true;
    bool channelReset = true;

    Glided mix, sensitivity, keep, resonance, down, logMin, logMax, logKeep;
    float attackCoefficient = 0.0f, releaseCoefficient = 0.0f;
    bool bandPass = false;
    double maxCutoff = 21600.0, logMaxCutoff = 0.0;
    double glideCoefficient = 0.0, cutoffCoefficient = 0.0;
    double gateLevel = 0.0;
    double inverseResonance = 0.25, comp = 0.5;
    double logCutoff = 0.0, cutoff = 0.0;

    int lpPresence = 0, bpTransition = 0;
    int fadeLen = 1, rampLen = 1, sweepLen = 1;
    double lpGain = 0.0, allpassMix = 0.0, pathMix = 0.0;
    double level = 0.0;

    Svf mainLow, mainBand, keepHighPass, keepLow1, keepLow2, keepHigh1, keepHigh2, allPass;
    int gridPhase = 0;
};
} // namespace tonewell::dsp
