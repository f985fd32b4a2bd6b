#pragma once

#include "chain/EqSettings.h"

namespace tonewell::dsp
{
// The amp EQ: a fixed cascade of 13 second-order sections (high-pass 0..3, low-pass
// 4..7, low shelf 8, bells 9..11, high shelf 12) for up to two channels. Designs are
// matched to their analog prototypes (cut filters, shelves and bells keep their
// magnitude at the corner), and only the sections in use cost time. Designing allocates
// nothing, so the audio thread may redesign whenever the settings change.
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
    // redesign from the settings last designed, with cleared states.
    void prepare (double sampleRate, int channels) noexcept;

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
    void process (float* const* channels, int channelCount, int n) noexcept;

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

    void setSection (int section, bool flag, const Coefficients& c) noexcept;
    void clearStates() noexcept;

    double rate = 48000.0;
    int channelCount = maxChannels;
    bool on[sectionCount] {};
    Section perChannel[maxChannels][sectionCount];
    EqSettings designed;
};
} // namespace tonewell::dsp
