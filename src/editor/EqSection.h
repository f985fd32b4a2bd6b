#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tonewell
{
// The amp block's EQ. For now it carries the section's two small widgets; the picture is
// `EqCurve`. Message thread only.
class EqSection
{
public:
    // Shows one cut filter's slope as "12 DB" with a chevron and opens the slope list on a
    // press; an owner may give it a text of its own and a press action instead. A text
    // wider than the combo ends 12 px from its right edge and runs out to the left.
    class SlopeCombo : public juce::Component
    {
    public:
        SlopeCombo() = default;
        ~SlopeCombo() override;

        // The text as painted and its box (empty text when nothing is painted).
        std::pair<juce::String, juce::Rectangle<float>> textAndBox() const;

        void paint (juce::Graphics& g) override;
        void mouseDown (const juce::MouseEvent& e) override;

        std::function<int()> getIndex;
        std::function<void (int)> setIndex;
        std::function<juce::String()> getText;
        std::function<void()> onClick;
    };

    // Names a gain knob together with the frequency knob beside it.
    class PairName : public juce::Component
    {
    public:
        PairName() = default;
        ~PairName() override;
        void paint (juce::Graphics& g) override;

        juce::String text;
    };
};
} // namespace tonewell
