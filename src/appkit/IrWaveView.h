#pragma once

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vardo::appkit
{
// A picture of one impulse response: its envelope over a zoomable time span, an optional
// trim marker, high-pass and low-pass curves with draggable handles on a logarithmic
// frequency axis, and a one-line description of the file. Drags report through the
// callbacks; the view never touches parameters. The owner writes the settings fields
// directly and repaints. Message thread only.
class IrWaveView : public juce::Component, private juce::Timer
{
public:
    // Reads IR bytes, or gives null when they are refused. The view never hands the bytes
    // to an audio-format reader itself: IR files come from users, and only the owner's
    // checked decoder knows which chunks and sizes are safe to read.
    using Decoder = std::function<std::unique_ptr<juce::AudioFormatReader> (const void* data, size_t size)>;

    explicit IrWaveView (Decoder decoder);
    ~IrWaveView() override;

    std::function<void (float fraction)> onTrim;
    std::function<void (bool, float hz)> onHighPassHz;
    std::function<void (bool, float hz)> onLowPassHz;
    std::function<void (int steps)> onHighPassSlope;
    std::function<void (int steps)> onLowPassSlope;
    std::function<void()> onPopupMenu;
    std::function<void (juce::Graphics&, juce::Rectangle<float> bounds)> paintOverlay;

    bool autoZoom = true;
    bool shortInfo = false;
    double zoomRate = 0.06;
    std::uint32_t hpfColour = 0xffff8a3du;
    std::uint32_t lpfColour = 0xff9778ffu;
    std::uint32_t fillColour = 0xff9778ffu;
    std::uint32_t waveColour = 0;
    std::uint32_t accentColour = 0xff7c4dffu;
    const Decoder decoder;
    std::vector<float> envelope;
    std::vector<float> peaks;
    juce::String infoLine, shortInfoLine;
    float trimFraction = 1.0f;
    float dbFloor = -48.0f;
    bool trimManual = false;
    bool trimOn = false;
    double lengthMs = 0.0;
    double shownMs = 0.0;
    double targetMs = 0.0;
    int32_t dragMode = 0, hoverMode = 0; // 0 none, 1 trim marker, 2 high-pass, 3 low-pass
    bool showFilters = false;
    bool hpfOn = false, lpfOn = false;
    float hpfHz = 80.0f, hpfMin = 30.0f, hpfMax = 180.0f;
    float lpfHz = 7000.0f, lpfMin = 4000.0f, lpfMax = 12000.0f;
    int32_t hpfSlope = 12, lpfSlope = 12;
    float dragAnchorY = 0.0f;

    // A picture laid over the view (the drawn cabinet) sits here: the grid and its dB
    // labels leave this area alone. Empty by default.
    juce::Rectangle<float> keepClear;

    // Where the description line ends, in the view's pixels (0 without an IR).
    float infoTextRight() const;

    // Reads an IR file held in memory through the decoder (the first 20 s of it). A file
    // the decoder refuses clears the picture and shows "No IR".
    void loadIr (const void* data, size_t size);

    // 512 normalised peaks of the envelope over the span shown now.
    void rebuildPeaks();

    // Heads for a span of `ms` milliseconds (0 the whole IR), animated at 60 Hz; a trim
    // beyond the new span is pulled in and reported.
    void setZoom (double ms);

    // Heads for a span of `ms` milliseconds (0 the whole IR): at once when it shows what is
    // shown now, else animated. Unlike `setZoom` it never moves the trim.
    void moveSpanTo (double ms);

    // The hit code at a point: 0 none, 1 trim marker, 2 high-pass handle, 3 low-pass handle.
    int hitCode (float x, float y) const;

    // The span shown now and the one being headed for, in milliseconds.
    double effectiveSpan() const;
    double effectiveTarget() const;

    // Pixel position of a frequency on the view's axis, and the inverse.
    float xOfHz (float hz) const;
    float hzOfX (float x) const;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    // One step of the zoom animation; the view's 60 Hz timer calls it.
    void timerCallback() override;

    // The shortest share of the IR a trim keeps: two milliseconds (0.001 with no IR). An IR
    // shorter than that is only ever kept whole.
    double minTrimFraction() const;

private:
    void applyDrag (float x, float y, bool snap);
    float filterGain (float hz) const;
    float curveY (float hz) const;
    void paintGrid (juce::Graphics&, float w, float h, float mid, float amp, double span);
    void paintWave (juce::Graphics&, float w, float mid, float amp, float trimX);
    void paintTrim (juce::Graphics&, float w, float h, float mid, float trimX);
    void paintFilters (juce::Graphics&, float w, float h);
    void paintValueLabel (juce::Graphics&, float w, float h, float mid, float trimX);

    // The envelope's lines as last built, with what they were built from.
    struct WaveLines
    {
        std::vector<float> peaks;
        float w = -1.0f, mid = 0.0f, amp = 0.0f, dbFloor = 0.0f;
        std::vector<float> xs;
        std::vector<juce::Path> lines;
    } waveLines;
};
} // namespace vardo::appkit
