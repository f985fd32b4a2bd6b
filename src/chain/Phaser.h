#pragma once

#include <array>
#include <cstddef>

namespace tonewell::dsp
{
// Six first-order all-passes swept by a sine between 200 Hz and 2500 Hz, with feedback
// around four or six of them solved without delay, mixed with the dry signal. Up to two
// channels; the second channel's oscillator runs a quarter period ahead.
class Phaser
{
public:
    static constexpr int maxChannels = 2;
    static constexpr int stageCount = 6;

    struct Settings
    {
        float mix = 0.0f;      // 0..1
        float rate = 0.5f;     // Hz, up to 8
        float depth = 0.5f;    // 0..1
        float feedback = 0.0f; // 0..0.5
        int stages = 4;        // 4 or 6

        // From the parameters: mix in percent, stages 6 when the raw value is above 0.5.
        static Settings fromParameters (float mixPercent, float rateHz, float depth, float feedback, float stagesRaw) noexcept;
    };

    // Coefficients for the rate; phase and states cleared; smoothed values at the settings;
    // not initialised.
    void prepare (double sampleRate, const Settings& current) noexcept;

    // Start from clean states at phase 0 with the smoothed values at the settings.
    void initialise (const Settings& current) noexcept;
    // The stage switched fully off: the next switch-on starts clean.
    void deinitialise() noexcept { initialised = false; }
    bool isInitialised() const noexcept { return initialised; }

    // Processes up to two channels in place.
    void process (float* const* channels, unsigned numChannels, int numSamples, const Settings& settings) noexcept;

    double phase() const noexcept { return oscillatorPhase; }
    double stageState (int channel, int stage) const noexcept { return states[static_cast<std::size_t> (channel)][static_cast<std::size_t> (stage)]; }

private:
    struct Targets
    {
        double mix, depth, feedback, blend, rate;
    };

    static Targets targetsOf (const Settings& s) noexcept;
    void setSmoothed (const Targets& t) noexcept;

    double sampleRate = 48000.0;
    double smoothing = 0.0;     // 20 ms
    double rateSmoothing = 0.0; // 50 ms
    std::array<std::array<double, stageCount>, maxChannels> states {};
    int channelsInUse = 0;
    double oscillatorPhase = 0.0;
    double mix = 0.0, depth = 0.0, feedback = 0.0, blend = 0.0, rate = 0.0;
    bool initialised = false;
};
} // namespace tonewell::dsp
