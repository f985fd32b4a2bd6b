#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <functional>

namespace tonewell
{
// The cabinet block's impulse-response picture place: it holds what the block hands the
// picture (the response's length, the filter and trim settings, the visible span) and
// reports the user's edits through its callbacks, and paints a plain well with the
// response's length until the drawn waveform takes its place. Message thread.
class IrWaveSlot : public juce::Component,
                   private juce::Timer
{
public:
    IrWaveSlot();
    ~IrWaveSlot() override;

    // Reads the response's length; no bytes (or bytes that do not decode) give length 0.
    void loadIr (const void* data, std::size_t size);
    // Heads for a visible span (0: the whole response): jumps when the effective span
    // would not change, else glides there.
    void setZoom (double ms);
    // Jumps to `targetMs` when it shows the same span as `shownMs`, else starts the glide.
    void followTarget();
    bool isGliding() const { return isTimerRunning(); }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;

    double lengthMs = 0.0;
    double targetMs = 0.0;
    double shownMs = 0.0;
    float trimFraction = 1.0f;
    bool trimOn = false;
    bool manualTrim = false;
    bool hpfOn = false, lpfOn = false;
    double hpfHz = 0.0, lpfHz = 0.0;
    double hpfLow = 0.0, hpfHigh = 1000.0, lpfLow = 1200.0, lpfHigh = 20000.0;
    int hpfSlopeDb = 12, lpfSlopeDb = 12;
    bool handlesInteractive = false;
    bool compactInfo = false;

    std::function<void (bool, double)> onHighPassHz, onLowPassHz;
    std::function<void (float)> onTrim;
    std::function<void (int)> onHighPassSlope, onLowPassSlope;
    std::function<void()> onPopupMenu;
    std::function<void (juce::Graphics&, juce::Rectangle<float>)> paintOverlay;

private:
    double effective (double ms) const;
    void timerCallback() override;
};

// The place of the drawn cabinet over the picture: which catalogue kind to draw (-1 none).
// It paints nothing until the drawing lands. Message thread.
class CabinetSketchSlot : public juce::Component
{
public:
    CabinetSketchSlot();
    int kindIndex = -1;
};
} // namespace tonewell
