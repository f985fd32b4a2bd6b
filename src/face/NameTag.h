#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace tonewell::face
{
// The small floating caption the console shows at a point: what the pointer is on, or
// what just changed. Kept inside its parent. Message thread.
class NameTag : public juce::Component
{
public:
    NameTag();
    ~NameTag() override;

    juce::String text;

    // Shows the caption centred on `at` (parent coordinates); an empty text hides the tag
    // and leaves its bounds.
    void show (const juce::String& text, juce::Point<float> at);
    void paint (juce::Graphics&) override;
};
} // namespace tonewell::face
