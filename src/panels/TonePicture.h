#pragma once

#include "editor/SpectrumAnalyser.h"
#include "panels/FineToneAnalysis.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <complex>
#include <functional>
#include <vector>

namespace tonewell
{
// The AMP station's TONE picture: the live spectrum of the signal after the amp EQ on a
// 20 Hz..20 kHz log axis, with the EQ's response over it as an orange curve clamped to
// +-20 dB. The spectrum comes from the tone tap through the analyser (order below 14) or
// the fine analysis (order 14 and up, the enlarged picture); while the user has spectra
// switched off, or there is no tap, it is a quick spectrum of the captured device's own
// output instead. Labels show from a 360 x 120 plot area on. Never takes mouse clicks.
//
// Owner's wiring (message thread): construct with the EQ response in dB at a frequency (the
// EQ section's `responseDb`), then set `tap` (the processor's post-EQ tap), `rate` and
// `quickRate` (the processor's rate, 48000 while not positive), `showSpectra` (the
// product's cached flag) and `outputTrace`; call `setOrder` whenever the analysis order
// the processor's tap is told to use changes. The 60 Hz timer pulls the tap while the
// picture is showing and repaints.
class TonePicture : public juce::Component,
                    private juce::Timer
{
public:
    using Tap = SpectrumAnalyser::Tap;
    static constexpr int traceLength = 2048;
    // Fills `samples` with the device's newest 2048 output samples, oldest first,
    // level-matched to its input; false while nothing has been played through it.
    using OutputTrace = std::function<bool (float* samples)>;

    explicit TonePicture (std::function<double (double)> response);
    ~TonePicture() override;

    // Order 14 or more uses the fine analysis (reconfigured for 16384, 4096 and 1024 points
    // when the order changes to it); below 14 the analyser.
    void setOrder (int newOrder);
    int getOrder() const noexcept { return order; }

    // One analysis step of the timer (the owner's "pending" flag set, then the pull).
    void pullSpectra();

    void paint (juce::Graphics& g) override;

    // The plot area of a picture of this size.
    static juce::Rectangle<float> plotArea (int width, int height) noexcept;
    // The x of a frequency on the grid, and the y of a response level, in a plot area.
    static float xOfHz (double hz, juce::Rectangle<float> plot) noexcept;
    static float yOfResponseDb (double db, juce::Rectangle<float> plot) noexcept;
    static float yOfSpectrumDb (double db, juce::Rectangle<float> plot) noexcept;

    Tap* tap = nullptr;
    double rate = 48000.0;
    double quickRate = 48000.0;
    const bool* showSpectra = nullptr;
    OutputTrace outputTrace;

    SpectrumAnalyser analyser;
    FineToneAnalysis fine;

private:
    void timerCallback() override;
    void drawToneGrid (juce::Graphics& g, juce::Rectangle<float> plot) const;
    void drawAnalyserSpectrum (juce::Graphics& g, juce::Rectangle<float> plot) const;
    void drawFineSpectrum (juce::Graphics& g, juce::Rectangle<float> plot);
    void drawQuickSpectrum (juce::Graphics& g, juce::Rectangle<float> plot);
    void drawResponse (juce::Graphics& g, juce::Rectangle<float> plot) const;
    // One point of a spectrum: the filled area, the level line and the peak line.
    static void addSpectrumPoint (juce::Path& fill, juce::Path& level, juce::Path& peak, bool first, float x, float yLevel, float yPeak);
    static void drawSpectrumPaths (juce::Graphics& g, const juce::Path& fill, const juce::Path& level, const juce::Path& peak,
                                   juce::Rectangle<float> plot);

    std::function<double (double)> response;
    juce::Image ground; // the panel, glow and grid of the current size
    int order = 11;
    std::vector<std::complex<float>> quickBuffer;
    std::array<float, traceLength> traceOut {};
    std::array<float, traceLength / 2> quickDb {};
    std::array<float, FineToneAnalysis::maxPoints + 1> fineLevel {}, fineHeld {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TonePicture)
};
} // namespace tonewell
