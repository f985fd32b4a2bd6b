#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tonewell
{
class CompGraph;

// The bar of the compressor's current gain reduction (0..24 dB, growing down), read from
// the graph's copy of the history 30 times a second; repaints only on a 0.05 dB change.
// Message thread.
class CompGrColumn : public juce::Component,
                     private juce::Timer
{
public:
    explicit CompGrColumn (CompGraph& graph);
    ~CompGrColumn() override;

    // One poll of the graph (the timer's work); `showing` stands for the graph being on screen.
    void poll (bool showing);
    float getShownReduction() const noexcept { return shownReduction; }
    // Height of the bar for the shown reduction.
    float barHeight() const;

    void paint (juce::Graphics& g) override;

private:
    void timerCallback() override;

    CompGraph* graph;
    float shownReduction = 0.0f;
};
} // namespace tonewell
