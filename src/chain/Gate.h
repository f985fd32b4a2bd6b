#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace tonewell::dsp
{
// The chain's noise gate. It never changes the audio it listens to: per piece it turns
// the front channels into one gain per sample (`gains`), which the chain applies at the
// gate's place. A DC blocker and a peak follower feed an open / hold / close state
// machine; the gain rises linearly when opening, falls exponentially when closing, and
// the on/off switch fades over `fadeMs` instead of cutting.
class Gate
{
public:
    struct Settings
    {
        float hysteresisDb = 6.0f;
        float attackMs = 0.5f;
        float releaseMs = 20.0f;
        float holdMs = 40.0f;
        float openMs = 0.3f;
        float closeMs = 100.0f;
        float floorDb = -90.0f;
        float fadeMs = 25.0f;
        float dcCutHz = 75.0f;
        float clipLevel = 16.0f;
        int stereoRms = 0; // 0: larger magnitude of two channels, otherwise RMS of both
    };

    static constexpr int maxDetectorChannels = 2;
    static constexpr int maxHostChannels = 16;
    static constexpr float closeMsNormal = 100.0f;
    static constexpr float closeMsMetal = 35.0f;

    // Copies the settings and recomputes the coefficients for the current rate; clears the
    // detector level, keeps gain, hold and open state. Audio thread or audio stopped.
    void configure (const Settings& s) noexcept;

    // Any one non-audio thread while audio runs: the settings reach the audio thread whole
    // at the start of its next piece (or at the next prepare).
    void requestConfigure (const Settings& s) noexcept;

    // Audio stopped. Ready only for 1..16 host channels; the gate starts closed and its
    // on/off fade snaps to `enabled`. Returns whether the gate is ready.
    bool prepare (double sampleRate, int hostChannels, int maxBlock, bool enabled);

    // Audio thread: fills gains()[0..n) from the front channels. Skipped (false) when not
    // prepared, with more channels than prepared or n outside 1..maxBlock. With no channel
    // the state advances as if it heard silence.
    bool process (const float* const* channels, int channelCount, int n, bool enabled, float thresholdDb) noexcept;

    // Audio thread: advances the state over n samples of silence without writing gains.
    void advanceIdle (int n, bool enabled, float thresholdDb) noexcept;

    // Audio thread: multiplies the channels by this piece's gains; false when there are
    // none for n samples of these channels.
    bool applyGains (float* const* channels, int channelCount, int n) const noexcept;

    const float* gains() const noexcept { return gainBuffer.data(); }
    int gainsReady() const noexcept { return ready; }
    float lastGain() const noexcept { return gainAtEnd; }
    float lastOutput() const noexcept { return outputAtEnd; }
    float gain() const noexcept { return currentGain; }
    float enableFade() const noexcept { return fadeMix; }
    float envelope() const noexcept { return level; }
    bool isOpen() const noexcept { return open; }
    bool isPrepared() const noexcept { return prepared; }
    int maxChannels() const noexcept { return channelCapacity; }

    const Settings& settings() const noexcept { return live; }
    double sampleRate() const noexcept { return rate; }
    float attackCoef() const noexcept { return attackCoefficient; }
    float releaseCoef() const noexcept { return releaseCoefficient; }
    int holdSamples() const noexcept { return holdLength; }
    float dcCoef() const noexcept { return dcCoefficient; }
    float floorGain() const noexcept { return floorLevel; }
    float openStep() const noexcept { return openIncrement; }
    float closeFactor() const noexcept { return closeMultiplier; }
    float fadeStep() const noexcept { return fadeIncrement; }
    int detectorMode() const noexcept { return mode; }

    // The close time that the `gate_decay` choice stands for ("Normal" 0, "Metal" 1).
    static float closeMsForDecay (float decayChoice) noexcept;

private:
    static constexpr int settingsWords = 11;
    static_assert (sizeof (Settings) == settingsWords * sizeof (std::uint32_t), "Settings are eleven 4-byte fields");

    struct Thresholds
    {
        float open;
        float close;
    };

    void takeRequestedSettings() noexcept;
    Thresholds thresholdsFor (float thresholdDb) const noexcept;
    float detect (const float* const* channels, int i) noexcept;
    void step (float e, bool enabled, const Thresholds& t) noexcept;

    Settings live;
    double rate = 48000.0;

    // Derived by configure.
    double configuredRate = 48000.0;
    double attackTimeMs = 0.5;
    double releaseTimeMs = 20.0;
    float attackCoefficient = 0.0f;
    float releaseCoefficient = 0.0f;
    int holdLength = 0;
    float dcCoefficient = 0.0f;
    float floorLevel = 0.0f;
    float openIncrement = 1.0f;
    float closeMultiplier = 0.0f;
    float fadeIncrement = 1.0f;

    // Run state.
    float level = 0.0f;
    int mode = 1; // 1: level holds a power (square-rooted before use), 0: magnitudes
    int channels = 0;
    float lastIn[maxDetectorChannels] {};
    float lastOut[maxDetectorChannels] {};
    float currentGain = 0.0f;
    float gainAtEnd = 0.0f;
    float outputAtEnd = 1.0f;
    float fadeMix = 0.0f;
    bool open = false;
    int holdCounter = 0;
    std::vector<float> gainBuffer;
    int channelCapacity = 0;
    int ready = 0;
    bool prepared = false;

    // Settings handed over from another thread: a sequence lock (odd while written).
    std::atomic<std::uint32_t> requestSequence { 0 };
    std::array<std::atomic<std::uint32_t>, settingsWords> requestWords {};
    std::uint32_t takenSequence = 0;
};
} // namespace tonewell::dsp
