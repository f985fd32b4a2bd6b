#pragma once

#include "chain/RealFft.h"
#include "chain/RollingSpectrumTapT.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

namespace tonewell
{
// The interface's spectrum reader of a chain spectrum tap: Hann-windowed FFTs of the tap's
// snapshots (2^10..2^14 samples), smoothed levels and falling peak-hold levels in dB per
// bin. Bin k stands for k x rate / size; the owner keeps the rate. Every transform size is
// planned at construction, so neither a tick nor a change of resolution allocates or locks.
// Message thread.
class SpectrumAnalyser
{
public:
    using Tap = vardo::analysis::RollingSpectrumTapT<14>;
    static constexpr int minOrder = 10;
    static constexpr int maxOrder = 14;
    static constexpr int maxSize = 1 << maxOrder;
    static constexpr float floorDb = -200.0f;

    SpectrumAnalyser();
    ~SpectrumAnalyser();

    // Analyses samples[0 .. 2^order) (order clamped to 10..14). At a new order the window
    // is rebuilt and both spectra restart from this frame; at the same order the levels move
    // `smoothing` of the way to the new ones and the peaks hold, falling `peakFall` dB.
    void update (int order);

    // One tick of a picture's timer. A fresh snapshot of the tap is taken (the tap hands it
    // over whole: the writer never touches a snapshot it has not been given back) and
    // analysed when its order is `wantedOrder`; otherwise the peaks fall at once and, from
    // the 16th idle tick on, the levels glide down too. False when the tick left the picture
    // as it was: no snapshot analysed, and every level was and stays below what the picture
    // can show.
    bool pull (Tap& tap, int wantedOrder);
    // The blocks' spectra: 2048-point frames.
    bool tick (Tap& tap) { return pull (tap, 11); }

    // One tick without a new frame: the peaks fall at once and, from the 16th idle tick on,
    // the levels glide down too. For owners that read their samples from elsewhere.
    void idleDecay();

    // True while some level is high enough to show above the floor of a picture.
    bool anyLevelShown() const noexcept;

    // The smoothed level at a frequency, interpolated between the two bins around it.
    float dbAt (double hz, double rate) const noexcept;

    // What a picture draws at one of its columns, left to right: the largest level and peak
    // over the bins after `previousBin` up to the column's bin, or, when the column adds no
    // bin, the values interpolated at its frequency. `beyond` is set (and the levels are left
    // at the floor) past half the rate once the last bin was drawn.
    struct Column
    {
        float level = floorDb;
        float peak = floorDb;
        int bin = 0;
        bool beyond = false;
    };
    Column column (double hz, double rate, int previousBin) const noexcept;
    // The bin a frequency falls into.
    int binOf (double hz, double rate) const noexcept;

    float peakFall = 0.8f;
    float smoothing = 0.25f;
    int order = 11;
    int size = 2048;
    int bins = 1025;
    std::vector<float> samples; // 16384: the owner's snapshot, oldest first; update windows it
    std::vector<float> levelDb; // 8193: smoothed level per bin
    std::vector<float> peakDb;  // 8193: held peak per bin
    int idleTicks = 0;
    bool pending = false; // set by the owner before each pull, cleared by update

private:
    void buildWindow();

    std::array<dsp::RealFft, maxOrder - minOrder + 1> transforms;
    std::vector<float> window, transformed;
};

// Draws one analyser over an area: 20 Hz..20 kHz across its width, `topDb` (+12 dB unless
// given) at the top to -90 dB at the bottom, 4.5 dB per octave of tilt about 1 kHz; a filled spectrum and a
// one-pixel peak line. With `hideFloorPeaks` peak points resting within 1.5 px of the
// bottom (and past Nyquist) sit just under it, out of sight.
void paintSpectrum (juce::Graphics& g, const SpectrumAnalyser& analyser, juce::Rectangle<float> area, juce::Colour colour,
                    float fillAlpha, float lineAlpha, double sampleRate, bool hideFloorPeaks, float topDb = 12.0f);
} // namespace tonewell
