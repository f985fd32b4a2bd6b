#pragma once

#include "chain/EqSettings.h"

#include <vector>

namespace tonewell::dsp
{
// The amp EQ: a fixed cascade of 13 second-order sections (high-pass 0..3, low-pass
// 4..7, low shelf 8, bells 9..11, high shelf 12) for up to two channels. Designs are
// matched to their analog prototypes (cut filters, shelves and bells keep their
// magnitude at the corner), and only the sections in use cost time. Designing allocates
// nothing, so the audio thread may redesign whenever the settings change.
//
// A small move keeps the states and the filter glides on. A section switched on or off, or
// moved far, would jump: its states belong to the old coefficients (a boost switched on
// starts from rest and spikes, a high-Q band jumping octaves rings), so the cascade as it
// was plays on and fades into the new one, which first runs from rest over the input of
// the last 60 ms and so joins as if it had always been playing.
class EqCascade
{
public:
    static constexpr int sectionCount = 13;
    static constexpr int maxChannels = 2;
    static constexpr int highPassFirst = 0;
    static constexpr int lowPassFirst = 4;
    static constexpr int lowShelfSection = 8;
    static constexpr int firstBellSection = 9;
    static constexpr int highShelfSection = 12;

    struct Coefficients
    {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    };

    // Audio stopped: rate (48 kHz when not positive), channel count limited to 1..2, then a
    // redesign from the settings last designed, with cleared states and no input heard.
    // Allocates the input history.
    void prepare (double sampleRate, int channels);

    // Sets every section's flag and coefficients from the settings and stores them;
    // with clearStates the section states are zeroed too.
    void design (const EqSettings& settings, bool clearStates) noexcept;

    // One cut filter into the four sections from firstSection (0 or 4).
    void designCut (int firstSection, bool on, bool isHighPass, int slope, double hz) noexcept;

    // A bell with gain G exactly at hz and unity at DC (hz already limited by the caller).
    static Coefficients designBell (double hz, double sampleRate, double q, double gain) noexcept;

    // A shelf matched to its analog prototype at DC, two inner points and Nyquist.
    static Coefficients designShelf (bool lowShelf, double db, double hz, double sampleRate) noexcept;

    // Audio thread: the sections in use, in order, over min(prepared channels, channelCount).
    // After a redesign that moved a section far, the cascade as it was plays on and fades
    // into the new one over `fadeSeconds`.
    void process (float* const* channels, int channelCount, int n) noexcept;

    static constexpr double fadeSeconds = 0.01;
    // The input a far move's new design runs over before it fades in (at most 16,384 samples).
    static constexpr double warmSeconds = 0.06;

    // Audio thread: after pieces the cascade did not hear, it starts again from rest.
    void restart() noexcept;

    // Audio thread: the second channel takes over the first one's states (a channel joining
    // a chain that carried a copy of the first).
    void followFirstChannel() noexcept;

    const EqSettings& settings() const noexcept { return designed; }
    bool sectionOn (int section) const noexcept { return on[section]; }
    const Coefficients& coefficients (int section) const noexcept { return perChannel[0][section].c; }
    double sampleRate() const noexcept { return rate; }
    int channels() const noexcept { return channelCount; }

    // The cascade's magnitude at hz (for drawing the curve).
    double magnitudeAt (double hz) const noexcept;

private:
    struct Section
    {
        Coefficients c;
        float s1 = 0.0f;
        float s2 = 0.0f;
    };

    using Bank = Section[maxChannels][sectionCount];

    void setSection (int section, bool flag, const Coefficients& c) noexcept;
    void clearStates() noexcept;
    void hear (float* const* channelData, int channels, int n) noexcept;
    void warmUp() noexcept;
    static void run (const bool (&flags)[sectionCount], Bank& bank, float* const* channelData, int channels, int n) noexcept;
    static void cleanStates (Bank& bank) noexcept;

    double rate = 48000.0;
    int channelCount = maxChannels;
    bool on[sectionCount] {};
    Section perChannel[maxChannels][sectionCount];
    EqSettings designed;

    // The cascade before a far move, fading out (samples left of fadeLength).
    bool fadingOn[sectionCount] {};
    Section fading[maxChannels][sectionCount];
    int fadeLeft = 0;
    int fadeLength = 480;
    // Set while design() finds a section moved far.
    bool movedFar = false;

    // The newest input, per channel (rings of historyLength samples; none before prepare).
    std::vector<float> history[maxChannels];
    int historyLength = 0;
    int historyWrite = 0;
    int historyFilled = 0;
    int channelsHeard = 0;
};
} // namespace tonewell::dsp
