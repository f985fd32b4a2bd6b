#pragma once

namespace tonewell::dsp
{
// A switchable high-pass followed by a switchable low-pass (second-order Butterworth
// each) for one or two channels, in place. Switching a section fades between the
// filtered and the dry signal over 15 ms and a moving corner glides in log frequency on
// a 32-sample grid, so the settings may change every piece without clicks.
class CutPair
{
public:
    struct Settings
    {
        bool highOn = false;
        double highHz = 20.0;
        bool lowOn = false;
        double lowHz = 20000.0;
    };

    static constexpr int maxChannels = 2;
    static constexpr int gridLength = 32;

    class Section
    {
    public:
        explicit Section (bool highPass) noexcept : highPass (highPass) {}

        // Starts the section in the requested state at once: no fade, no glide.
        void setUp (bool on, double hz, double sampleRate) noexcept;

        // Runs the section over n samples of the first min(channelCount, 2) channels.
        void runSection (float* const* channels, int channelCount, int n, bool on, double hz,
                         double sampleRate, float fadeStep, double glide) noexcept;

        // Audio thread: the second channel takes over the first one's filter (a channel
        // joining a chain that carried a copy of the first).
        void followFirstChannel() noexcept;

        bool isHighPass() const noexcept { return highPass; }
        float fade() const noexcept { return fadeShare; }
        double hz() const noexcept { return corner; }
        int phase() const noexcept { return gridPhase; }

    private:
        struct Coefficients
        {
            double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
        };
        struct State
        {
            double z1 = 0.0, z2 = 0.0;
        };

        void design (double sampleRate) noexcept;
        void glideTowards (double target, double sampleRate, double glide) noexcept;
        float filterSpan (float* const* channels, int channelCount, int start, int length, bool on,
                          float fadeStep) noexcept;
        void clearStates() noexcept;

        bool highPass;
        float fadeShare = 0.0f;
        double corner = 1000.0;
        Coefficients coefficients[maxChannels];
        State state[maxChannels];
        int gridPhase = 0;
    };

    // Off the audio thread: rate (48 kHz when not positive), 15 ms fade, 30 ms glide;
    // the next process call starts from scratch.
    void prepare (double sampleRate) noexcept;

    // Audio thread: the high section, then the low section, over the first two channels.
    void process (float* const* channels, int channelCount, int n, const Settings& settings) noexcept;

    // Audio thread: both sections' second channel takes over the first one's filter.
    void followFirstChannel() noexcept;

    // The first-call set-up of process, for callers that run the sections themselves.
    void designIfNeeded (const Settings& settings) noexcept;

    Section& highSection() noexcept { return high; }
    Section& lowSection() noexcept { return low; }
    const Section& highSection() const noexcept { return high; }
    const Section& lowSection() const noexcept { return low; }

    double sampleRate() const noexcept { return rate; }
    double glide() const noexcept { return glideFactor; }
    float fadeStep() const noexcept { return fadeIncrement; }
    bool isDesigned() const noexcept { return designed; }

    // Corner normalisation: below 1 Hz (or not a number) acts as 1 Hz, above 0.45 x rate as
    // 0.45 x rate.
    static double normaliseCorner (double hz, double sampleRate) noexcept;

private:
    Section high { true };
    Section low { false };
    double rate = 48000.0;
    double glideFactor = 0.0;
    float fadeIncrement = 0.001f;
    bool designed = false;
};
} // namespace tonewell::dsp
