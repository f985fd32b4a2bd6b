#pragma once

#include "chain/AmpMonitor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace tonewell
{
// A picture of what the captured device does to the signal, drawn from the amp monitor the
// audio thread writes: SHAPE (input and level-matched output over the last cycle-aligned
// stretch), ENVELOPE (block peaks in dB), TRANSFER (output against input) and WAVE (three
// seconds of both as scrolling log-amplitude envelopes). Any other mode draws the dark
// panel and its frame only. Never takes mouse clicks: they fall through to the owner.
// Message thread; repaints itself 30 times a second.
class DeviceScope : public juce::Component,
                    private juce::Timer
{
public:
    enum Mode
    {
        shape = 0,
        envelope = 1,
        transfer = 2,
        tone = 3,
        wave = 4,
        sheet = 5,
        photo = 6
    };
    static constexpr int traceLength = dsp::AmpMonitor::ringLength;

    // WAVE asks `monitor` for a bucket count that matches its width.
    explicit DeviceScope (dsp::AmpMonitor& monitor);
    ~DeviceScope() override;

    void paint (juce::Graphics& g) override;

    // Set by the owner, which repaints after a change.
    int mode = shape;
    bool halfView = false; // WAVE: magnitudes rising from the bottom edge

    // The factor that brings the output's energy to the input's, 1 when either is silent.
    static double levelMatch (const float* in, const float* out, int n) noexcept;
    // SHAPE: the stretch [start, end) drawn, ending on a rising zero crossing of the input
    // in its second half (without one, the 600 samples before the last).
    struct Stretch
    {
        int start = 0, end = 0;
    };
    static Stretch shapeStretch (const float* in, int n) noexcept;
    // WAVE: the bucket count a plot of this width asks for.
    static int waveColumnsFor (float plotWidth) noexcept;

    // Takes the monitor's rings as a paint does: true when a whole copy was taken. A copy
    // the audio thread overlapped is dropped and the last whole one stays.
    bool takeTraces() noexcept;
    bool hasTraces() const noexcept { return tracesHeld; }

    // The pictures' drawers, for other scopes of the same signals: they draw into the area
    // only (no panel, no frame). `in` and `out` hold n samples, oldest first, `out` already
    // level-matched to `in`.
    static void drawShape (juce::Graphics& g, juce::Rectangle<float> area, const float* in, const float* out, int n);
    static void drawEnvelope (juce::Graphics& g, juce::Rectangle<float> area, const float* in, const float* out, int n);
    static void drawTransfer (juce::Graphics& g, juce::Rectangle<float> area, const float* in, const float* out, int n);
    // WAVE of this scope's monitor drawn into an area; the scope keeps the history copy.
    void drawWave (juce::Graphics& g, juce::Rectangle<float> area);
    const float* traceInput() const noexcept { return traceIn.data(); }
    const float* traceOutput() const noexcept { return traceOut.data(); }

private:
    void timerCallback() override;
    struct Plot
    {
        float x, y, w, h;
    };
    void paintWave (juce::Graphics& g, Plot p);
    void strokeOutline (juce::Graphics& g, int steps, float x0, float thickness, bool input);
    static void drawLevelLabels (juce::Graphics& g, Plot p, const float (&y)[3]);
    static void drawTrace (juce::Graphics& g, Plot p, const float* data, int count, juce::Colour colour, float gain, float thickness);
    static void drawCurve (juce::Graphics& g, Plot p, const float* values, int count, juce::Colour colour, float fillOpacity);

    dsp::AmpMonitor& monitor;
    std::array<float, traceLength> traceIn {}, traceOut {};
    std::array<float, traceLength> takeIn {}, takeOut {};
    bool tracesHeld = false;
    struct Column
    {
        float inMin, inMax, outMin, outMax;
    };
    std::array<Column, dsp::AmpMonitor::maxBuckets> columns {};
    struct Edges
    {
        float inTop, inBottom, outTop, outBottom;
    };
    std::array<Edges, dsp::AmpMonitor::maxBuckets + 1> edges {};
    juce::RectangleList<float> outline;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DeviceScope)
};
} // namespace tonewell
