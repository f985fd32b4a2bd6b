#pragma once

#include "chain/MixedWetPath.h"
#include "chain/StationMix.h"

#include <array>
#include <atomic>
#include <vector>

namespace tonewell::dsp
{
// Stereo feedback echo of up to 6.1 s: free or tempo-synced time, a one-pole high cut and
// a soft saturator in the loop, an offset that holds one side's echoes back by up to
// 31 ms, and the wet signal added to the dry. Disabling closes the loop input over 5 ms
// and lets the echoes in the loop ring out; nothing is cleared until clear() is called.
class Delay
{
public:
    static constexpr int maxChannels = 2;
    static constexpr int tapCount = 4;
    static constexpr int divisionCount = 13;

    struct Tap
    {
        float ratio = 1.0f; // share of the delay time, a small positive number up to 1
        float gain = 0.0f;  // 0..1
        float pan = 0.0f;   // -1..1
    };

    Delay();

    // Note divisions "1/1", "1/2.", "1/2", "1/2T", "1/4.", "1/4", "1/4T", "1/8.", "1/8",
    // "1/8T", "1/16.", "1/16", "1/16T": their length in beats (index clamped to the list).
    static double divisionBeats (int index) noexcept;
    // Delay time in ms for a division at a tempo (infinite for a tempo of 0).
    static double syncedTimeMs (int divisionIndex, double bpm) noexcept;

    // Settings, as the chain's per-piece update applies them. Non-finite values are ignored.
    void setTime (float ms) noexcept;          // clamped 1..6100
    void setFeedback (float feedback) noexcept; // 0..1 (repeats / 100)
    void setDark (float dark) noexcept;         // 0..1; 0 gives a 16 kHz high cut, 1 gives 800 Hz
    void setOffset (float ms) noexcept;         // -31..31; negative delays the first channel
    void setMix (float mix) noexcept;           // 0..1
    void setTap (int index, Tap tap) noexcept;

    // Sizes the lines for 6.1 s (allocates). False, and not prepared, unless 1 or 2
    // channels and 1000 <= rate <= 768000.
    bool prepare (double rate, int maxBlock, int channels);

    // Adds the echoes to the channels in place; with no channels only time passes.
    void process (float* const* channels, int numChannels, int numSamples, bool enabled) noexcept;

    // The bass chain's variant: wet signal high-passed at 300 Hz and faded with the
    // station's mix; cleared once faded out.
    void processMixed (float* const* channels, int numChannels, int numSamples, MixedWetPath& path,
                       StationMix& fade, bool present, bool on) noexcept;

    // Snaps the reports to the settings and, unless already clean, empties everything. The
    // loop input then opens over 5 ms, so a signal cut in mid-note leaves no click to echo.
    void clear() noexcept;

    bool isPrepared() const noexcept { return prepared; }
    float timeMs() const noexcept { return time; }
    float feedback() const noexcept { return feedbackAmount; }
    float highCutHz() const noexcept { return highCut; }
    float offsetMs() const noexcept { return offset; }
    float mix() const noexcept { return mixLevel; }
    float tailSeconds() const noexcept { return tail.load (std::memory_order_relaxed); }

    // Reports for the delay panel (atomic, any thread).
    float currentTimeMs() const noexcept { return reportedTime.load (std::memory_order_relaxed); }
    float currentOffsetMs() const noexcept { return reportedOffset.load (std::memory_order_relaxed); }
    float inputPeak() const noexcept { return reportedPeak.load (std::memory_order_relaxed); }
    float tapTimeMs (int index) const noexcept;

    // Tests: false keeps this delay running both channels' loops even where the second
    // would repeat the first. Before processing.
    void shareEqualChannels (bool share) noexcept { sharing = share; }
    // The last piece ran the first channel's loop for both.
    bool lastPieceShared() const noexcept { return sharedLast; }

private:
    struct GainRamp
    {
        float current = 0.0f, start = 0.0f, target = 0.0f;
        int countdown = 0;
    };

    void updateTail() noexcept;
    void updateCoefficients() noexcept;
    void updateChannelGains (int index) noexcept;
    float rampTarget (int tap, int channel) const noexcept;
    void retargetRamps (bool glide) noexcept;
    void stepTaps() noexcept;
    void runLoop (float* const* channels, int numChannels, int numSamples, double target, int fadeTarget, bool fast,
                  bool shared, const std::array<float, maxChannels>& offsetGoal) noexcept;
    bool channelsInStep (const float* const* channels, int numSamples, bool fast,
                         const std::array<float, maxChannels>& offsetGoal) const noexcept;
    long long emptyAfter() const noexcept;
    bool passesSilence (const float* const* channels, int numChannels, int numSamples) const noexcept;
    void advanceSilently (float* const* channels, int numChannels, int numSamples, double target, int fadeTarget, bool fast,
                          const std::array<float, maxChannels>& offsetGoal) noexcept;
    bool tapAudible (int tap) const noexcept;
    bool fastPathApplies (int numChannels) const noexcept;
    float readMain (int channel, double delaySamples) const noexcept;
    float offsetTarget (int channel) const noexcept;
    void setReportedTapTimes (double delayInMs) noexcept;

    // Settings
    float time = 350.0f;
    float feedbackAmount = 0.35f;
    float highCut = 4000.0f;
    float offset = 0.0f;
    float mixLevel = 0.25f;

    std::array<Tap, tapCount> taps {};
    std::array<std::array<float, maxChannels>, tapCount> channelGains {};
    float totalTapLevel = 1.0f;

    // Derived
    double timeCoefficient = 0.0;
    double offsetCoefficient = 0.0;
    float highCutCoefficient = 1.0f;

    // Run-time state
    double sampleRate = 0.0;
    int maxBlock = 0;
    int channelCount = 0;
    bool prepared = false;
    std::array<std::vector<float>, maxChannels> mainLines;
    std::array<std::vector<float>, maxChannels> offsetLines;
    int mainLength = 0;
    int offsetLength = 0;
    int writeIndex = 0;
    int offsetWriteIndex = 0;
    double smoothedDelay = 0.0;
    std::array<double, maxChannels> smoothedOffset {};
    std::array<float, maxChannels> highCutState {};
    std::array<bool, maxChannels> active {};
    std::array<bool, maxChannels> offsetStarted {};
    int fadeLength = 1;
    float fadeReciprocal = 1.0f;
    int fadePosition = 0;
    int rampLength = 1;
    std::array<double, tapCount> currentRatio {};
    std::array<std::array<GainRamp, maxChannels>, tapCount> ramps {};
    bool smoothersStarted = false;
    // Set by clear(): what comes next is cut in mid-signal, so the loop input fades in.
    bool restartFaded = false;
    bool linesClean = true;
    // Samples in a row written into the lines as 0 (up to the longer line's length): once it
    // covers a whole line, the lines hold nothing and silence can pass without the loop.
    long long zeroWrites = 0;
    bool running = false;
    bool mono = false;
    // Both channels' lines hold the same samples, bit for bit (so with the same input,
    // loop state and offset, the second channel's loop would repeat the first's).
    bool linesInStep = true;
    bool sharedLast = false;
    bool sharing = true;

    // Reports
    std::atomic<float> reportedTime { 350.0f };
    std::atomic<float> reportedOffset { 0.0f };
    std::atomic<float> reportedPeak { 0.0f };
    std::atomic<float> tail { 0.0f };
    std::array<std::atomic<float>, tapCount> reportedTapTimes {};
};
} // namespace tonewell::dsp
