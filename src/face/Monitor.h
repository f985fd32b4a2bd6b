#pragma once

#include "chain/AmpMonitor.h"
#include "editor/SpectrumAnalyser.h"
#include "editor/DeviceScope.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace tonewell::face
{
// The small scope on an amp face: the amp's dry signal (the captured block's input) against
// its wet one (the model's output), channel 0, as spectra, a wave history, overlaid shapes,
// an envelope or a transfer plot. The owner picks `mode`, shows the monitor exactly when the
// mode is not `none`, runs the timer (30 Hz for the spectra, 60 Hz otherwise) and sets
// `band` and `fades`. Ignores the mouse. Message thread; the taps outlive the monitor.
class Monitor : public juce::Component,
                public juce::Timer
{
public:
    enum Mode
    {
        none = 0,
        spectrum = 1,
        wave = 2,
        shape = 3,
        envelope = 4,
        transfer = 5
    };
    static constexpr int tapLength = dsp::AmpMonitor::ringLength;

    // The latest tap handed to the drawers; {null, null, 0} without one.
    struct Tap
    {
        const float* dry = nullptr;
        const float* wet = nullptr;
        int count = 0;
    };

    // Where and over which range a spectrum is drawn.
    struct SpectrumView
    {
        juce::Rectangle<float> box;
        float low = 20.0f, high = 20000.0f, top = 0.0f, floor = -90.0f;
    };

    // `taps`: the processor's dry and wet rings and wave history.
    explicit Monitor (dsp::AmpMonitor& taps);
    ~Monitor() override;

    bool fades = false;
    dsp::AmpMonitor& taps;
    int mode = none;
    juce::Rectangle<float> band; // empty: the whole monitor
    SpectrumAnalyser drySpectrum, wetSpectrum;
    std::array<float, tapLength> dryTap {}, wetTap {};
    DeviceScope waveState; // the wave drawer's history copy; never shown itself
    float silenceAlpha = 1.0f;
    double quietSince = -1.0;
    float dryPeak = 0.0f;
    double lastTick = 0.0;
    // Milliseconds of a monotonic clock; tests may replace it.
    std::function<double()> clock;
    // Called at the end of every tick, after the monitor asked for its repaint.
    std::function<void()> onFrame;

    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    // Copies the rings, oldest first, and matches the wet level to the dry one.
    Tap takeTap();

    // The Shape picture described for the web face.
    juce::var describeForWeb() const;
    static juce::var describeTrace (juce::Colour colour, const char* tap, float width);

    // The displayed spectrum's curve: between 257 and 901 points across the box.
    static juce::Path spectrumPath (const SpectrumAnalyser& analyser, const SpectrumView& view, double sampleRate);
    static void drawSpectrum (juce::Graphics& g, const SpectrumAnalyser& analyser, const SpectrumView& view, double sampleRate,
                              juce::Colour colour, float thickness);

    // Whether this tick's picture would be the one asked for last: the shape, envelope and
    // transfer pictures draw nothing but the latest tap (and the shape's fade), so a tap and
    // fade equal to those of the last frame asked for paint the same pixels again.
    bool sameAsShown();

private:
    juce::Rectangle<float> pictureBounds() const;
    void tickSpectra();
    void tickFades();

    std::array<float, tapLength> rawDry {}, rawWet {}, lastDry {}, lastWet {};
    bool rawHeld = false;
    // The tap and fade of the last frame asked for; a paint that fell back to an older copy
    // than its frame's clears `shownValid`, so the next tick paints again.
    std::array<float, tapLength> checkDry {}, checkWet {}, shownDry {}, shownWet {};
    bool shownValid = false, shownRings = false;
    int shownMode = none;
    float shownAlpha = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Monitor)
};
} // namespace tonewell::face
