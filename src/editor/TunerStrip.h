#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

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
// nothing: its 30 Hz tick repaints it when the tuner state the processor's timer writes has
// moved. A right-click (or control-click) asks for the tuner menu. Message thread only; the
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

    void timerCallback() override;

protected:
    // Marks the strip for repainting; the tick asks through here.
    virtual void repaintStrip();

private:
    // Everything the picture is made from; equal values paint equal pictures.
    void readShown (std::vector<double>& key) const;
    void paintMono (juce::Graphics& g, juce::Rectangle<float> inner);
    void paintNeedle (juce::Graphics& g, juce::Rectangle<float> scale, float yc, bool tuned, int hum);
    void paintStrobe (juce::Graphics& g, juce::Rectangle<float> scale, bool tuned, int hum);
    void paintMuteIcon (juce::Graphics& g, float x, float yc);
    void paintPoly (juce::Graphics& g, juce::Rectangle<float> inner);

    const tuner::PitchTracker& tracker;
    const tuner::HumOscillators& strobe;
    const tuner::Analyzer& analyzer;
    std::vector<double> shown, scratch;
};
} // namespace tonewell
