#pragma once

#include "chain/RealFft.h"
#include "chain/RollingSpectrumTapT.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace tonewell
{
// The interface's spectrum reader of a chain spectrum tap: Hann-windowed FFTs of the tap's
// snapshots (2^10..2^14 samples), smoothed levels and falling peak-hold levels in dB per
// bin. Everything is allocated at construction; a tick allocates nothing. Message thread.
class SpectrumAnalyser
{
public:
    using Tap = vardo::analysis::RollingSpectrumTapT<14>;

    SpectrumAnalyser();
    ~SpectrumAnalyser();

    // Analyses the newest 2^order samples of `samples` (order clamped to 10..14).
    void update (int order);

    // One tick of a picture's timer: takes a fresh snapshot of the tap (the tap hands it
    // over whole: the writer never touches a snapshot it has not been given back) and
    // analyses it when it holds 2048 samples; otherwise the peaks fall, and after 15 idle
    // ticks the levels glide down too. False when the tick left the picture as it was: no
    // snapshot analysed, and every level was and stays below what the picture can show.
    bool tick (Tap& tap);

    // True while some level is high enough to show above the floor of a picture.
    bool anyLevelShown() const noexcept;

    float fall = 0.8f;
    float smoothing = 0.25f;
    int order = 11;
    int fftSize = 2048;
    int binCount = 1025;
    std::vector<float> samples;  // up to 16384 input samples, newest last
    std::vector<float> spectrum; // dB per bin
    std::vector<float> peak;     // dB per bin
    int idleTicks = 0;

private:
    dsp::RealFft fft;
    std::vector<float> window, windowed, bins;
};

// Draws one analyser over an area: 20 Hz..20 kHz across its width, `topDb` (+12 dB unless
// given) at the top to -90 dB at the bottom, 4.5 dB per octave of tilt about 1 kHz; a filled spectrum and a
// one-pixel peak line. With `hideFloorPeaks` peak points resting within 1.5 px of the
// bottom (and past Nyquist) sit just under it, out of sight.
void paintSpectrum (juce::Graphics& g, const SpectrumAnalyser& analyser, juce::Rectangle<float> area, juce::Colour colour,
                    float fillAlpha, float lineAlpha, double sampleRate, bool hideFloorPeaks, float topDb = 12.0f);
} // namespace tonewell
