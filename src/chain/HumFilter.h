#pragma once

#include <array>
#include <atomic>
#include <complex>
#include <cstdint>
#include <vector>

namespace tonewell::dsp
{
// What the hum learner and the hum estimator share (message thread only). The learner
// writes `command`; the estimator answers in the other fields.
struct HumLearning
{
    enum Command
    {
        none = 0,
        start = 1,
        commit = 2,
        abort = 3
    };

    int32_t command = none;
    float elapsedMs = -1.0f; // negative while not measuring
    float settleMs = -1.0f;  // negative until a candidate exists
    int32_t status = -1;     // -1 none, 0 hum measured, 1 disturbed, 2 no hum, 3 too short
    bool found = false;
    int32_t hz = 0;
    float levelDb = -200.0f;
    float extraValue = -1.0f; // the share of listening time the player was quiet, 0..1
    float extraDb = -200.0f;  // the level left beside the hum, dB
    int32_t sequence = 0;
};

// The mains-hum remover: a bank of notches at the harmonics of 50 or 60 Hz up to an upper
// frequency, narrow while the player plays and wider while the strings are quiet, with
// a 20 ms fade when it is switched on or off. In automatic mode it follows whichever mains
// family is louder in its input. Beside the notches it keeps detectors of both families'
// first harmonics; the hum estimator reads them on the message thread to measure the hum
// for the hum learner.
//
// Threads: `prepare` with audio stopped; `process` on the audio thread (no allocation, no
// lock); `setPreferences` and `serviceLearning` on the message thread while audio runs.
class HumFilter
{
public:
    struct Preferences
    {
        int mains = 0;  // 0 off, 1 = 50 Hz, 2 = 60 Hz, 3 = automatic
        int lastOn = 3; // the mode used while off (the remover fades in to it)
        float widthPlaying = 0.5f;
        float widthQuiet = 3.0f;
        float upTo = 2000.0f;
    };

    static constexpr int maxHarmonics = 128;
    static constexpr int maxChannels = 2;
    static constexpr int familyHarmonics = 4; // detector harmonics per mains family
    static constexpr float playingDb = -55.0f; // what is left beside the hum above this: playing

    // Audio stopped. A non-positive rate is taken as 48 kHz.
    void prepare (double sampleRate, int channels, int maxBlock, const Preferences& prefs);

    // Message thread: new preferences reach the audio thread at its next piece.
    void setPreferences (const Preferences& prefs) noexcept;

    // Audio thread: removes the hum from up to two channels in place.
    void process (float* const* channels, int channelCount, int n) noexcept;

    // Audio thread: the second channel's notches take over the first one's states (a
    // channel joining a chain that carried a copy of the first).
    void followFirstChannel() noexcept { histories[1] = histories[0]; }

    // Message thread, once per timer tick: answers the learner's command and advances a
    // measurement by `tickMs`.
    void serviceLearning (HumLearning& learning, float tickMs) noexcept;

    // Read-outs.
    int activeMains() const noexcept { return mainsHz.load (std::memory_order_relaxed); } // 50, 60 or 0
    // In automatic mode: whether the remover has heard which mains it follows.
    bool mainsHeard() const noexcept { return heard.load (std::memory_order_relaxed); }
    float enableLevel() const noexcept { return enable; }
    float enableStep() const noexcept { return rampStep; }
    int harmonicCount() const noexcept { return harmonics; }
    float upperHz() const noexcept { return upper; }
    float currentQuietWidth() const noexcept { return quietWidthShown.load (std::memory_order_relaxed); }
    bool isPlaying() const noexcept { return playing; }
    double sampleRate() const noexcept { return rate; }

    // Level of a mains family's detectors, dB of a sine's amplitude (family 0 = 50 Hz).
    float familyLevelDb (int family) const noexcept { return familyDb[(size_t) family].load (std::memory_order_relaxed); }

private:
    struct Applied
    {
        int mode = -1;
        float widthPlaying = 0.0f, widthQuiet = 0.0f, upTo = 0.0f;
        int mains = -1;
    };

    void applyPreferences() noexcept;
    void buildNotches (int hz) noexcept;
    void runDetectors (const float* x, int n) noexcept;
    void decideAutomatic() noexcept;
    void followResidual (const float* x, int n) noexcept;
    double widthCoefficient (float widthHz) const noexcept;

    // Preferences handed over from the message thread.
    std::atomic<int> wantedMode { 0 };
    std::atomic<int> wantedOn { 0 };
    std::atomic<float> wantedPlaying { 0.5f }, wantedQuiet { 3.0f }, wantedUpTo { 2000.0f };

    double rate = 48000.0;
    int channelCount = 1;
    int blockCapacity = 1;
    Applied applied;

    // Notch bank: each harmonic an all-pass based notch sharing one width coefficient.
    int harmonics = 24;
    float upper = 2000.0f;
    int notchCount = 0;
    int notchHz = 0; // mains of the bank that is built
    std::array<double, maxHarmonics> cosines {};
    std::array<std::array<double, 2 * maxHarmonics>, maxChannels> histories {};
    float widthPlaying = 0.5f, widthQuiet = 3.0f;
    double k2 = 0.0;       // shared width coefficient, follows its target
    float k2Smoothing = 0.0f;
    bool playing = false;
    float residualEnvelope = 0.0f;
    float envelopeCoef = 0.0f;

    // Enable fade and the mains switch fade (out, rebuild, in).
    float enable = 0.0f;
    float enableTarget = 0.0f;
    float rampStep = 0.0f;
    int pendingMains = 0;
    std::vector<float> dryCopy; // input copy buffer, channels x block

    // Family detectors (channel 0 before the notches): complex one-pole resonators.
    std::array<std::complex<double>, 2 * familyHarmonics> detectorState {};
    std::array<std::complex<double>, 2 * familyHarmonics> detectorRotor {};
    std::array<std::complex<double>, 2 * familyHarmonics> detectorStep {};
    double detectorPole = 0.0;
    int detectorSamples = 0;
    int autoVotes = 0;

    std::atomic<int> mainsHz { 0 };
    std::atomic<bool> heard { false };
    std::array<std::atomic<float>, 2> familyDb { { -200.0f, -200.0f } };
    std::atomic<float> residualDb { -200.0f };
    std::atomic<float> quietWidthShown { 0.0f };

    // Estimator state (message thread).
    double measuredMs = 0.0;
    double familySum[2] {};
    double residualSum = 0.0;
    int measuredTicks = 0;
    int quietTicks = 0;
    bool measuring = false;
};
} // namespace tonewell::dsp
