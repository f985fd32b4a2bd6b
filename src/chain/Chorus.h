#pragma once

#include <array>
#include <vector>

namespace tonewell::dsp
{
// The bass chorus: the band above an adjustable crossover (4th-order high-pass) passes a
// short delay line whose delay swings around 8 ms and is added to the untouched signal;
// the lows stay dry and centred. With two channels the swings are in quadrature.
// Parameters move through smoothers and a 20 ms mix ramp; the block goes idle (and costs
// nothing) once the mix has ramped to 0.
class Chorus
{
public:
    static constexpr int maxChannels = 2;
    static constexpr int grid = 64;

    struct Settings
    {
        float depth = 3.0f;         // ms of peak delay deviation, 0..10
        float mix = 0.0f;           // 0..1
        float rate = 0.5f;          // Hz, 0.05..10
        float crossover = 300.0f;   // Hz, 100..1000
        float baseDelay = 8.0f;     // ms, always 8
    };

    // Applies the finite values of a settings record, clamped; the mix becomes the ramp target.
    void applySettings (const Settings& settings) noexcept;
    const Settings& settings() const noexcept { return current; }

    // Sizes the lines (allocates) and starts clean at the settings.
    void prepare (double sampleRate, int maxBlock, int numChannels);

    // Clears lines and states and snaps every smoother to its target.
    void reset() noexcept;

    // Processes in place; false when it did not run (not prepared, negative counts, more
    // channels than prepared, missing buffers). No channels: only time passes.
    bool process (float* const* channels, int numChannels, int numSamples) noexcept;

    bool isPrepared() const noexcept { return prepared; }
    bool isIdle() const noexcept { return idle; }
    int lineLength() const noexcept { return length; }
    double phase() const noexcept { return oscillatorPhase; }
    double currentMix() const noexcept { return mixCurrent; }
    int gridPosition() const noexcept { return gridPos; }

private:
    struct Smoother
    {
        double current = 0.0, stage = 0.0, target = 0.0, coefficient = 0.0, snap = 1e-9;

        static double towards (double value, double target, double coefficient, double snap) noexcept;
        bool stepOne() noexcept; // one stage; true when it moved
        void stepTwo() noexcept; // two stages
        void settle() noexcept { stage = current = target; }
    };

    void refreshTargets() noexcept;
    void setMixTarget (double target) noexcept;
    void designCrossover (double hz) noexcept;
    void cleanStates (bool tinyToo) noexcept;
    float highPass (int channel, float x) noexcept;
    double readLine (const std::vector<float>& line, double delay) const noexcept;

    Settings current;

    double sampleRate = 48000.0;
    int maxBlock = 0;
    int channels = 1;
    bool prepared = false;

    // Mix ramp
    double mixCurrent = 0.0, mixTarget = 0.0, mixStep = 0.0;
    int mixCountdown = 0, mixLength = 1;

    Smoother depthSamples, baseSamples, rateHz, crossoverHz;
    double margin = 48.0, knee = 48.0;
    double oscillatorPhase = 0.0;

    std::array<std::vector<float>, maxChannels> lines;
    int length = 0;
    int mask = 0;
    double maxDelay = 0.0;
    int writeIndex = 0;

    double a1 = 0.0, a2 = 0.0, a3 = 0.0;
    static constexpr double m0 = 1.0, m1 = -1.414213562373095, m2 = -1.0;
    std::array<float, 16> s1 {}, s2 {};
    int statePairs = 1;

    int gridPos = 0;
    int fadeLength = 1;
    float fadeReciprocal = 1.0f;
    std::array<int, maxChannels> fadeCounter {};
    std::array<bool, maxChannels> active {};
    bool idle = true;
    bool linesMayHoldData = false;
};
} // namespace tonewell::dsp
