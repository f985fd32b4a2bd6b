#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tonewell
{
// A pill-shaped key with a state lamp and, when `latchText` is set, a drop-down section at
// its right end. A press on the main part runs `onClick`, on the latch section
// `onLatchClick`, a popup press anywhere `onPopup`; the owner sets `latched`. Message thread.
class LatchKey : public juce::Component,
                 public juce::SettableTooltipClient
{
public:
    explicit LatchKey (const juce::String& text);
    ~LatchKey() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    juce::String getTooltip() override;

    // Width of the latch section: the text width plus its margins and arrow.
    float latchWidth() const;
    // Whether a point lies on the latch section (always false without latch text).
    bool isOverLatch (juce::Point<float> p) const;

    std::function<void (const juce::MouseEvent&)> onClick;
    std::function<void (const juce::MouseEvent&)> onLatchClick;
    std::function<void (const juce::MouseEvent&)> onPopup;
    juce::String label;
    juce::String latchText;
    juce::String latchTooltip;
    bool latched = false;
    bool overLatch = false;
    float latchTextWidth = 0.0f;
};
} // namespace tonewell
