#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tonewell
{
class GateLearner;
class HumLearner;
} // namespace tonewell

namespace tonewell::face
{
// The overlay shown while the gate or hum learner runs: a title, a live trace of the input
// level over the learn's expected length, for the gate a dashed line at the threshold that
// would be set now, and then the result in large letters for 300 ticks (about ten seconds).
// A click cancels a running learn or dismisses the result; while hidden, clicks pass
// through. Installs the learners' start and take callbacks. Message thread; the learners
// outlive the glass.
class LearnGlass : public juce::Component, public juce::Timer
{
public:
    LearnGlass (GateLearner& gate, HumLearner& hum);
    ~LearnGlass() override;

    std::function<void (bool)> onShow;
    juce::Point<float> inset;

    bool isActive() const noexcept { return active; }
    bool isHumMode() const noexcept { return humMode; }
    const juce::String& getMessage() const noexcept { return message; }
    bool isGood() const noexcept { return good; }
    juce::Colour messageColour() const;

    // The graph area under the title, in local coordinates.
    juce::Rectangle<float> graphArea() const;
    // The trace's points over the graph for the watched learner's readings.
    juce::Array<juce::Point<float>> tracePoints() const;
    // y of a level in dB over the graph: -90 dB or less at the bottom, -10 dB or more at the top.
    static float levelY (float db, juce::Rectangle<float> graph);
    // The result font for a text that must fit the graph.
    juce::Font resultFont (const juce::String& text) const;

    void paint (juce::Graphics&) override;
    void timerCallback() override;
    void mouseDown (const juce::MouseEvent&) override;
    bool hitTest (int, int) override { return active; }

private:
    void begin (bool hum);
    void showResult (const juce::String& text, bool ok);
    void close();

    GateLearner* gateLearner;
    HumLearner* humLearner;
    bool active = false;
    bool humMode = false;
    juce::String message;
    bool good = false;
    int countdown = 0;
};
} // namespace tonewell::face
