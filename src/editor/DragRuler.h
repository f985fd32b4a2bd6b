#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

namespace tonewell
{
// The dB scale shown beside a level column while its trim hand is dragged. It runs its
// repaint timer only while visible. Message thread.
class DragRuler : public juce::Component,
                  private juce::Timer
{
public:
    struct Mark
    {
        float db;
        bool major;
    };

    DragRuler();
    ~DragRuler() override;

    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    // The major-mark label: whole numbers with "+" above 0, else one decimal.
    juce::String labelFor (float db) const;

    std::vector<Mark> marks;
    bool marksLeft = true;
    int labelDecimals = 0;
    juce::Colour currentColour { 0xffff8a3du };
    std::function<float (juce::Rectangle<float>, float)> toY;
    std::function<float()> current;
};
} // namespace tonewell
