#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tonewell
{
// A stepping chooser: a field showing the chosen item that opens a menu of all items, with
// optional previous/next arrows at both ends. Message thread.
class Selector : public juce::Component
{
public:
    Selector();

    // Called with the new index after the user changed it.
    std::function<void (int)> onChange;
    juce::Colour hoverOutline { 0xffb9a6ff };
    bool arrows = false;
    juce::StringArray items;
    int selected = 0;
    bool hover = false;

    // The field between the arrow boxes (the whole width without arrows).
    juce::Rectangle<int> fieldArea() const;
    // The arrow boxes at the two ends.
    juce::Rectangle<int> leftArrowArea() const;
    juce::Rectangle<int> rightArrowArea() const;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

private:
    void choose (int index);
    void paintArrow (juce::Graphics& g, juce::Rectangle<int> box, bool left) const;
};
} // namespace tonewell
