#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tonewell
{
// A segmented slider: a thumb in one of n equal segments, top to bottom by default or left
// to right. A press on a segment selects it. The owner keeps `index` in step with its
// parameter; setting it never fires `onChange`. Message thread only.
class VSwitch : public juce::Component,
                public juce::SettableTooltipClient
{
public:
    VSwitch() = default;
    ~VSwitch() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    // The segment under a coordinate along the switch's axis; -1 without segments or extent.
    int segmentAt (juce::Point<float> p) const;

    juce::Colour accent { 0xffff8a3d };
    std::function<void (int)> onChange;
    juce::StringArray labels;
    int index = 0;
    bool horizontal = false;
    bool labelsBelow = false;

private:
    void paintVertical (juce::Graphics& g);
    void paintHorizontal (juce::Graphics& g);
};
} // namespace tonewell
