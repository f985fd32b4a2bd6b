#pragma once

#include "chain/SvfSection.h"

#include <cstdint>

namespace tonewell::dsp
{
// The bass OCTAVE block: a monophonic sub-octave generator. It counts the cycles of a
// filtered copy of the input, flips a square wave on every cycle (so the wave runs an
// octave below), gives it the amplitude of the input's cycles, filters it and adds it to
// channel 0 in place. Idle (and free) while its level is 0.
class Octaver
{
public:
    struct Settings
    {
        float subGain = 1.25f;
        float octaveLevel = 0.0f; // 0..2
        float secondLevel = 0.0f; // 0..2, unused voice
        float toneHz = 400.0f;    // voice low-pass, 30..2000
        float lowCutHz = 10.0f;   // voice high-pass, 10..80
        float thresholdDb = -50.0f; // -90..-20
    };

    // The settings for an `octave` amount 0..1 (level 1.25 x (0.5 o^2 + 0.5 o)), a tone and
    // a gate threshold in dB.
    static Settings settingsFor (float amount, float toneHz, float thresholdDb) noexcept;

    // Applies finite values, clamped; level and frequency changes glide over 20 ms.
    void setParameters (const Settings& settings) noexcept;

    // Recomputes the gate gains (full, half and 1 %) from the threshold in dB.
    void levelFromDb() noexcept;

    // Rate 8000..768000 Hz, else false and not prepared. No allocation.
    bool prepare (double sampleRate, int maxBlock) noexcept;

    // Adds the octave voice to channel 0; with no channels the state advances on silence.
    // Any chunking of a block gives the same result as one call.
    void process (float* const* channels, int channelCount, int n) noexcept;

    bool isPrepared() const noexcept { return prepared; }
    bool isIdle() const noexcept { return idle; }
    bool isTracking() const noexcept { return tracking; }
    float thresholdGain() const noexcept { return gateGain; }
    const Settings& settings() const noexcept { return current; }

private:
    using Svf = SvfSection;

    struct Glide
    {
        double start = 0.0, target = 0.0;
        int counter = 0, length = 1;

        double value() const noexcept;
        void setTarget (double t) noexcept;
        void jump() noexcept { start = target; counter = length; }
        bool running() const noexcept { return counter < length; }
        void step() noexcept
        {
            if (counter < length)
                ++counter;
        }
    };

    void designVoice() noexcept;
    void resetGenerator() noexcept;
    void flushStates() noexcept;
    double generate (double x) noexcept;
    void resetTracker() noexcept;

    Settings current;
    double sampleRate = 48000.0;
    int maxBlock = 0;
    bool prepared = false;
    bool initialised = false;
    bool idle = true;

    Svf inputHighPass, detectLowPass, voiceLowPass, voiceHighPass;
    Glide level, second, toneLog, lowCutLog, inputFade;

    // Level detector (peak) and gate
    float attack = 0.0f, release = 0.0f;
    double detector = 0.0;
    float gateGain = 0.0f, gateHalf = 0.0f, gateFloor = 0.0f;
    bool gateOpen = false;
    int hold = 0;

    // Constants
    int minPeriod = 100, maxPeriod = 2182, window = 1091, fadeLength = 192, holdLength = 2400;
    float c50 = 0.0f, decay40 = 0.0f, c10 = 0.0f, c5 = 0.0f, cDc = 0.0f, decay50 = 0.0f;

    // Event detector on the raw input
    double dc = 0.0, devPeak = 0.0;
    int devSign = 0;
    bool positiveEvent = false, negativeEvent = false;

    // Tracker
    double t = 0.0, tPrevious = 0.0, p = 0.0, q = 0.0;
    double cycleMax = 0.0, windowMax = 0.0, lastWindowMax = 0.0;
    int windowCounter = 0;
    int sinceTrigger = 0, lastPeriod = 0, previousPeriod = 0, estimate = 0, windowEnd = 0, timeout = 0;
    int triggerState = 0;
    bool negativeMarked = false;
    int negativeCount = 0;
    bool armed = false;
    double squareSign = -1.0;
    double amplitude = 0.0, smoothedAmplitude = 0.0;
    int fadeCounter = 0;
    bool voiceCleared = true;
    bool tracking = false;
    int gridPhase = 0;
};
} // namespace tonewell::dsp
