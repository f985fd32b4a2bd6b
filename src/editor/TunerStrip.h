#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tonewell::tuner
{
class PitchTracker;
class HumOscillators;
class Analyzer;
} // namespace tonewell::tuner

namespace tonewell
{
// The rig's tuner read-out: note and cents with a needle scale or a three-row strobe, or
// one small meter per string while the tuner shows its polyphonic view. It analyses
// nothing: it repaints at 30 Hz from the tuner state the processor's timer writes. A
// right-click (or control-click) asks for the tuner menu. Message thread only; the
// referenced state outlives the strip.
class TunerStrip : public juce::Component, private juce::Timer
{
public:
    TunerStrip (const tuner::PitchTracker& tracker, const tuner::HumOscillators& strobe, const tuner::Analyzer& analyzer);
    ~TunerStrip() override;

    std::function<bool()> isMuted;                 // the blinking mute icon of the needle view
    std::function<bool()> polyActive;              // the processor shows its per-string view
    std::function<void (juce::Point<int>)> onMenu; // screen position of a popup click
    std::function<juce::uint32()> clock;           // milliseconds; the system counter when empty

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

private:
    void timerCallback() override;
    void paintMono (juce::Graphics& g, juce::Rectangle<float> inner);
    void paintNeedle (juce::Graphics& g, juce::Rectangle<float> scale, float yc, bool tuned, int hum);
    void paintStrobe (juce::Graphics& g, juce::Rectangle<float> scale, bool tuned, int hum);
    void paintMuteIcon (juce::Graphics& g, float x, float yc);
    void paintPoly (juce::Graphics& g, juce::Rectangle<float> inner);

    const tuner::PitchTracker& tracker;
    const tuner::HumOscillators& strobe;
    const tuner::Analyzer& analyzer;
};
} // namespace tonewell
