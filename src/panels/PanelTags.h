#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tonewell
{
// The small pills that sit on the device scope of the device block. They paint, keep their
// own small state and call their owner; the owner decides what a press does. Message thread.

// Names the picture shown; a press asks the owner to open the picture menu under the tag.
class PageTag : public juce::Component
{
public:
    ~PageTag() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    juce::String label;
    // Called with the screen point of the tag's bottom-left corner.
    std::function<void (juce::Point<int>)> onClick;
};

// Enlarges or restores the picture; `expanded` (set by the owner) picks the icon.
class ExpandTag : public juce::Component
{
public:
    ~ExpandTag() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    bool expanded = false;
    std::function<void()> onClick;
};

// The "1/2" toggle of the scope: a press flips `on`, then tells the owner.
class HalfTag : public juce::Component
{
public:
    ~HalfTag() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    bool on = true;
    std::function<void()> onToggle;
};

// The SMOOTH switch with its mini track: a press flips `on`, then tells the owner.
class SmoothTag : public juce::Component,
                  public juce::SettableTooltipClient
{
public:
    ~SmoothTag() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    // The width that fits the word SMOOTH and its switch.
    static int preferredWidth();

    bool on = true;
    std::function<void()> onToggle;
};
} // namespace tonewell
