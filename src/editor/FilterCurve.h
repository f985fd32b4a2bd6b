#pragma once

#include "chain/EnvelopeFilter.h"
#include "editor/PolledAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <complex>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tonewell
{
class ProcessorFace;

// The envelope filter's picture: its response at the swept cutoff with fading copies of the
// last 160 ms, the resting frequency and the sweep's reach, and a frequency label that
// opens the list of ranges. While showing it asks the chain for the cutoff trace and reads
// it 30 times a second (5 times while hidden, only to notice being shown); a point whose
// slot was rewritten during the read is dropped. Message thread.
class FilterCurve : public juce::Component,
                    private juce::Timer
{
public:
    struct TracePoint
    {
        std::uint32_t seq = 0;
        float cutoffHz = 0.0f;
    };

    explicit FilterCurve (ProcessorFace& processor);
    ~FilterCurve() override;

    // The filter's response in dB at f for a cutoff, on the prewarped axis of the rate.
    static double responseDb (const dsp::EnvelopeFilter::Settings& s, double cutoffHz, double hz, double sampleRate);
    // 150, 1.5K, 3K.
    static juce::String hzText (double hz);
    // The record the picture asks the processor to fill.
    static dsp::EnvelopeFilter::Settings defaultSettings();

    // The resting frequency and the reach of the sweep for settings.
    static double restingHz (const dsp::EnvelopeFilter::Settings& s);
    static double reachHz (const dsp::EnvelopeFilter::Settings& s);

    // Follows the showing state (`showing`) and reads the trace when shown.
    void syncTrace (bool showing);
    juce::Rectangle<int> labelBounds() const;
    juce::PopupMenu buildRangeList() const;
    void chooseRange (int id);
    void openRangeList();
    float xForHz (double hz) const;

    const std::vector<TracePoint>& getTrace() const noexcept { return trace; }
    int getValidCount() const noexcept { return validCount; }

    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    std::function<void (juce::Point<int>)> onRightClick;
    // Replaces Component::isShowing when set (tests and off-screen pictures).
    std::function<bool()> isShownHook;

private:
    // What the response needs of a frequency whatever the cutoff.
    struct AxisPoint
    {
        double w = 0.0;
        std::complex<double> hp2, lrLow, lrHigh;
    };
    static AxisPoint axisPoint (const dsp::EnvelopeFilter::Settings& s, double hz, double sampleRate);
    static double cutoffTan (double cutoffHz, double sampleRate);
    static double combine (const dsp::EnvelopeFilter::Settings& s, const AxisPoint& a, double tanOfCutoff);
    juce::Rectangle<int> labelBoundsFor (double restingHz) const;

    void timerCallback() override;
    bool shownNow();
    void readTrace();

    ProcessorFace* processor;
    juce::RangedAudioParameter* range = nullptr;
    std::unique_ptr<PolledAttachment> rangeAttachment;
    std::vector<std::unique_ptr<PolledAttachment>> attachments;
    std::vector<TracePoint> trace;
    std::vector<AxisPoint> axis;
    int validCount = 0;
    std::uint32_t lastCounter = 0;
    std::uint32_t shownFrom = 0;
    bool showing = false;
    bool labelHot = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterCurve)
};
} // namespace tonewell
