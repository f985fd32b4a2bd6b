#pragma once

#include "devices/AlignDelayLine.h"
#include "devices/AlignmentTable.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace tonewell::dsp
{
// Blends a clean copy of the input into the captured device's output. The copy is
// matched to each model stage (clean-match lag, all-pass phase, polarity, alignment delay),
// mixed with the stages' own weights and gate, and blended either over the whole band or
// below a crossover only. Switching on fades the blend in before the crossover rises from
// 1 Hz; switching off lowers the crossover first, then fades the blend out.
class DeviceMatch
{
public:
    // The stage facts of one piece that the matching follows.
    struct Stages
    {
        const vardo::rigplayer::AlignmentTable* table = nullptr;
        unsigned long long modelId[2] = { 0, 0 };
        bool ran[2] = { false, false };
        double oldPosition = 0.0;
        double newPosition = 0.0;
        double oldGate = 1.0;
        double newGate = 1.0;
    };

    // Audio stopped.
    void prepare (int maxBlock, int numChannels, double sampleRate);
    void design();
    void clearPath() noexcept;

    // Audio thread, once per piece, in this order.
    void capture (const float* const* aligned, int n, bool resetTaken) noexcept;
    void matchStages (const Stages& stages, int n) noexcept;
    void blend (float* const* device, int numChannels, int n) noexcept;

    vardo::rigplayer::AlignDelayLine& stageLine (int slot) noexcept { return stageLines[slot]; }
    // A stage got a new model: its delay line snaps to `delay` and its all-pass states clear.
    void restartStage (int slot, int delay) noexcept;

    // Written by the message thread, read once per piece.
    std::atomic<float> hz { 150.0f };
    std::atomic<float> dry { 0.0f };
    float gain = 1.0f;

    bool justOn = false;
    int maxLag = 2048;
    double rate = 48000.0;
    int channels = 2;
    bool active = false;
    float mix = 0.0f;
    float share = 0.0f;
    float wet = 1.0f;
    int window = 480;
    float crossoverHz = 150.0f;
    float crossoverDesigned = 150.0f;
    bool fullBand = false;

private:
    static constexpr int maxChannels = 2;

    struct Svf
    {
        double g1 = 0.0, g2 = 0.0, g3 = 0.0;
        double m0 = 0.0, m1 = 0.0, m2 = 1.0;
        double s[maxChannels][2] = {};
        void design (double cutoff, double rate, bool highPass) noexcept;
        void clear() noexcept;
        double step (double x, int channel) noexcept;
        void flush (bool tiny) noexcept;
    };

    struct LagState
    {
        int current = 0, old = 0, target = 0, progress = 0;
        unsigned long long modelId = 0;
        bool hasModel = false;
    };

    struct StageEntry
    {
        int lag = 0;
        bool invert = false;
        float allpass[2] = { 1.0f, 1.0f };
    };

    StageEntry entryOf (const vardo::rigplayer::AlignmentTable* table, unsigned long long modelId) const noexcept;
    void followLag (int slot, const StageEntry& entry, unsigned long long modelId, bool snap) noexcept;
    void designFilters (float cutoff) noexcept;
    void matchOne (int slot, int channel, float* out, int n, const float gainRamp[2], const float coefficientRamp[2][2]) noexcept;
    float smoothTowards (float old, float target, int n) const noexcept;

    std::vector<float> rings[maxChannels];
    std::uint64_t mask = 0;
    std::uint64_t writePosition = 0;
    LagState lags[2];
    float stageGain[2] = { 1.0f, 1.0f };
    float coefficients[2][2] = { { 1.0f, 1.0f }, { 1.0f, 1.0f } };
    float allpassStates[2][2][maxChannels][2] = {}; // stage, all-pass, channel: x1, y1
    bool snapStage[2] = { false, false };
    bool ranStage[2] = { false, false };
    vardo::rigplayer::AlignDelayLine stageLines[2];
    Svf lowPass1, lowPass2, highPass1, highPass2;
    int gridCounter = 0;
    std::vector<float> matched[2][maxChannels]; // per stage and channel; stage 0 ends as the mix
};
} // namespace tonewell::dsp
