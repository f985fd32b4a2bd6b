#pragma once

#include "chain/MixedWetPath.h"
#include "chain/StationMix.h"

#include <array>
#include <atomic>
#include <vector>

namespace tonewell::dsp
{
// The REVERB block: per channel eight damped feedback combs and four series all-passes
// (the Freeverb tank), voiced by six types and a decay control, with a pre-delay of up to
// 100 ms, a 12 dB/octave low cut on the tail, a slowly modulated delay for "Modulated" and
// a 5 ms fade of the tank input on switching (tails ring out and are never cleared by a
// switch). The wet signal is added to the dry.
class Reverb
{
public:
    static constexpr int maxChannels = 2;
    static constexpr int typeCount = 6; // "Ambience", "Room", "Hall", "Plate", "Spring", "Modulated"
    static constexpr int modulatedType = 5;
    static constexpr int maxBlockSize = 8192;

    // Tank parameters, in this order.
    struct Voice
    {
        float roomSize = 0.5f;
        float damping = 0.5f;
        float wet = 1.0f / 3.0f;
        float dry = 0.0f;
        float width = 1.0f;
        float freeze = 0.0f;
    };

    // The voice the system builds for a type (any other value: room 0.35, damping 0.5,
    // width 1) and a decay: room = clamp(base + log2(decay) / 4, 0.05, 0.98).
    static Voice voiceFor (int type, float decay) noexcept;

    // Settings, as the chain's per-piece update applies them. Non-finite values are ignored.
    void setType (int type) noexcept;         // 0..5
    void setMix (float mix) noexcept;         // 0..1
    void setDecay (float decay) noexcept;     // 0.5..2
    void setPredelay (float ms) noexcept;     // 0..100
    void setLowCut (float hz) noexcept;       // high-pass corner on the tail

    // False, and not prepared, unless 1 or 2 channels and 1000 <= rate <= 768000. Allocates.
    bool prepare (int maxBlock, int channels, double rate);

    // Recomputes the tail estimate from type, decay and pre-delay.
    void updateDecay() noexcept;

    // Sets the tank's glide targets (dry, both wet gains, damping, feedback, input gain).
    void setVoice (const Voice& voice) noexcept;

    // Adds the wet signal to the channels in place; with no channels only time passes.
    void process (float* const* channels, int numChannels, int numSamples, bool enabled) noexcept;

    // The bass chain's variant: wet signal high-passed at 300 Hz and faded with the
    // station's mix; reset once faded out.
    void processMixed (float* const* channels, int numChannels, int numSamples, MixedWetPath& path,
                       StationMix& fade, bool present, bool on) noexcept;

    // Snaps the glides to their targets and, unless already clean, clears everything.
    void resetTail() noexcept;

    // Zeroes one channel's comb and all-pass lines, stores and indices.
    void clearChannel (int channel) noexcept;

    bool isPrepared() const noexcept { return prepared; }
    int type() const noexcept { return voicing; }
    float mix() const noexcept { return mixLevel; }
    float decay() const noexcept { return decayAmount; }
    float predelayMs() const noexcept { return predelay; }
    float lowCutHz() const noexcept { return lowCut; }
    // Estimated tail length; readable from any thread.
    float tailSeconds() const noexcept { return tail.load (std::memory_order_relaxed); }
    float feedbackTarget() const noexcept { return feedback.target; }
    float dampingTarget() const noexcept { return damping.target; }
    float wetGainTarget (int which) const noexcept { return which == 0 ? wet1.target : wet2.target; }
    int combLength (int channel, int comb) const noexcept;
    int glideLength() const noexcept { return feedback.length; }

    // The wet signal of the last chunk for one channel (for the spectrum taps).
    const float* wetOutput (int channel) const noexcept { return wetBuffers[static_cast<size_t> (channel)].data(); }
    int wetSampleCount() const noexcept { return wetCount; }

private:
    struct Glide
    {
        float current = 0.0f, target = 0.0f, step = 0.0f;
        int length = 0, countdown = 0;

        void set (float value, int glideLength) noexcept;
        void snap (int glideLength) noexcept;
        float next() noexcept;
        // m values of next() in a row.
        void fill (float* out, int m) noexcept;
    };

    struct Comb
    {
        std::vector<float> line;
        int index = 0;
        float store = 0.0f;
    };

    struct AllPass
    {
        std::vector<float> line;
        int index = 0;
    };

    struct Tank
    {
        std::array<Comb, 8> combs;
        std::array<AllPass, 4> allPasses;
    };

    static float baseRoom (int type) noexcept;
    void applyVoice() noexcept;
    void designLowCut() noexcept;
    void runTankSpan (Tank& tank, const float* x, float* out, int m) noexcept;
    void runCombs (Tank& tank, const float* x, int m) noexcept;
    void runTankInSpans (float* left, float* right, int numChannels, int n) noexcept;
    void processChunk (float* const* channels, int numChannels, int offset, int n, bool enabled) noexcept;
    void cleanLowCut() noexcept;
    bool delayAndCutOne (int n, int lineLength, int predelayRead) noexcept;
    bool delayAndCutPair (int n, int lineLength, int predelayRead) noexcept;
    void advanceIdle (int n, bool enabled) noexcept;
    bool passesSilence (const float* const* channels, int numChannels, int offset, int n) noexcept;
    bool linesHoldNothing() const noexcept;
    void advanceSilently (int numChannels, int n, int fadeTarget) noexcept;

    // Settings
    int voicing = -1;
    float mixLevel = 0.3f;
    float decayAmount = 1.0f;
    float predelay = 0.0f;
    float lowCut = 120.0f;
    std::atomic<float> tail { 0.0f };

    // Tank
    std::array<Tank, maxChannels> tanks;
    // The tank runs in spans no longer than its shortest line, so within a span every line
    // is read before it is written; per span the glides' values, the tank input and, per
    // comb, what it reads and what it writes.
    static constexpr int spanLimit = 256;
    int tankSpan = 1;
    std::vector<float> spanDamp, spanOneMinusDamp, spanFeedback, spanDry, spanWet1, spanWet2, spanInput;
    std::array<std::vector<float>, maxChannels> spanTankOut;
    std::vector<float> combReads, combWrites; // 8 x spanLimit each
    Glide damping, feedback, dryGain, wet1, wet2;
    float inputGain = 0.015f;

    // Around the tank
    double sampleRate = 0.0;
    int maxBlock = 0;
    int channelCount = 0;
    bool prepared = false;
    bool clean = true;
    std::array<std::vector<float>, maxChannels> workBuffers, wetBuffers;
    std::array<std::vector<float>, maxChannels> predelayLines, modulationLines;
    int predelayWrite = 0;
    int modulationWrite = 0;
    float modulationPhase = 0.0f;
    double lowCutA1 = 0.0, lowCutA2 = 0.0, lowCutA3 = 0.0, lowCutM0 = 1.0, lowCutM1 = 0.0, lowCutM2 = 0.0;
    std::array<float, 16> lowCutS1 {}, lowCutS2 {};
    int cleanCounter = 0;
    int fadeLength = 1;
    float fadeReciprocal = 1.0f;
    int fadePosition = 0;
    bool fadeInitialised = false;
    std::array<bool, maxChannels> active {};
    int wetCount = 0;

    // Whether every line and comb store holds 0 (known after a clear, or found by a look
    // during silence; lost with the first sample that is not 0). While it holds, silence
    // passes without running the tank.
    bool linesEmpty = true;
    int silentSamples = 0; // since the last look
    static constexpr int emptyCheckInterval = 4096;
};
} // namespace tonewell::dsp
