#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tonewell::meterrail
{
// The small type-in box over a rail's grip. Return or a lost focus commits, Escape closes
// without a change. Message thread.
class GripEditor : public juce::TextEditor
{
public:
    GripEditor() = default;
    ~GripEditor() override;

    void open (juce::Component& parent, juce::Rectangle<int> bounds, float value, juce::Colour colour,
               std::function<void (float)> onValue, int decimals, float fontHeight);
    // Reads the typed value, closes the box and hands the value on (only while shown).
    void commit();

private:
    bool styled = false;
    std::function<void (float)> onValue;
};
} // namespace tonewell::meterrail
