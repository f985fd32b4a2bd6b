#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace tonewell::face::panel
{
// A flat key showing one word that runs its action when released over it. While its timer
// runs it can show a temporary `flash` word; the timer's tick clears it. Message thread.
class WordKey : public juce::Component, public juce::Timer
{
public:
    explicit WordKey (juce::String word);
    ~WordKey() override;

    std::function<void()> onClick;
    juce::String word;
    juce::String flash;
    bool lit = false;

    // The lettering colour for the key's present state.
    juce::Colour letteringColour() const;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void enablementChanged() override;
    void paint (juce::Graphics&) override;
    void timerCallback() override;
};
} // namespace tonewell::face::panel
