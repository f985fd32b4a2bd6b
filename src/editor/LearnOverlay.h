#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace tonewell
{
class GateLearner;
class HumLearner;

// The panel over the editor while a learner listens: the learn's title, the input level
// of every tick over a dB grid, the gate learner's threshold proposal as a dashed line,
// and at the end the result line for 50 ticks before it hides itself. It never takes
// clicks. Message thread; it reads the learners' readings in place.
class LearnOverlay : public juce::Component, private juce::Timer
{
public:
    LearnOverlay();
    ~LearnOverlay() override;

    void showGateLearn (const GateLearner& learner);
    void showHumLearn (const HumLearner& learner);
    void showResult (const juce::String& text);

    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getResult() const noexcept { return resultText; }
    int holdTicks() const noexcept { return hold; }

    static constexpr int resultTicks = 50;

private:
    void start();
    float levelY (float db, float bottom, float height) const noexcept;

    const std::vector<float>* readings = nullptr;
    int totalTicks = 90;
    std::function<float()> liveValue;
    std::function<int()> expectedTicks;
    juce::String title { "LEARN" };
    juce::String resultText;
    int hold = 0;
};
} // namespace tonewell
